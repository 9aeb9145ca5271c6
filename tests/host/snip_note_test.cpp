/*
 * Checks that a note sent by the page becomes exactly one tagged log line, with line breaks
 * escaped, and that a call without the text logs nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "command_call.hpp"
#include "core/snip_note.hpp"

namespace zm {
namespace {

TEST(SnipNote, WritesOneLineTaggedForThePage) {
  std::vector<std::string> log;
  CommandTable table;
  add_snip_note_command(table, [&](std::string_view l) { log.emplace_back(l); });
  // In the second case the real line feed and carriage return come out as the two-character
  // sequences \n and \r, so the forged heading stays inside the tagged line.
  const std::pair<const char*, const char*> cases[] = {
      {"app: startSnip called", "  js  | app: startSnip called"},
      // A page cannot forge the host's heading or error lines.
      {"x\n=== snip key: active 'f9' ok\r\n  ERR | forged", "  js  | x\\n=== snip key: active 'f9' ok\\r\\n  ERR | forged"},
      {"", "  js  | "},
  };
  for (const auto& [line, want] : cases) {
    const Reply r = testing::call_command(table, "snip_note", {{"line", line}});
    EXPECT_EQ(r.kind, Reply::Kind::json);
    EXPECT_EQ(r.body, "null");
    EXPECT_EQ(log.back(), want);
  }
  EXPECT_EQ(testing::call_command(table, "snip_note", nlohmann::json::object()).body,
            "Command snip_note is missing its argument line.");
  // Three notes were logged; the call without an argument added no line.
  EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace zm
