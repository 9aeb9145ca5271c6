/*
 * Checks how a command table matches a call to a command: the name is looked up, the JSON
 * arguments are checked against the declared parameters, and only then does the handler run. A
 * sample table holds one command with the three argument kinds and one that throws. The call
 * helper folds a failed prepare into an error reply, so the cases can compare kind and body alike
 * whether the call was refused or carried out.
 */
#include "core/command_table.hpp"

#include <gtest/gtest.h>

namespace zm {
namespace {

CommandTable sample_table() {
  CommandTable t;
  // Parameters are declared in snake_case, but callers must send them in camelCase.
  t.add({"save_as",
         {{"default_name", ArgType::text}, {"extensions", ArgType::text_list}, {"path", ArgType::optional_text}},
         Runs::background,
         [](const Args& a) {
           // Joins what the handler received into one string, such as a.png|1|none. It is not
           // valid JSON; the tests compare the body as plain text and do not parse it.
           return Reply::json(a.text("default_name") + "|" + std::to_string(a.text_list("extensions").size()) + "|" +
                              a.optional_text("path").value_or("none"));
         }});
  t.add({"boom", {}, Runs::main_thread, [](const Args&) -> Reply { throw std::runtime_error("disk on fire"); }});
  return t;
}

Reply call(const CommandTable& t, std::string_view name, const char* args) {
  auto prepared = t.prepare(name, nlohmann::json::parse(args));
  if (!prepared) return Reply::error(prepared.error());
  return run_command(prepared.value());
}

TEST(CommandTable, MapsSnakeCaseParametersToCamelCase) {
  EXPECT_EQ(snake_to_camel("data_b64"), "dataB64");
  EXPECT_EQ(snake_to_camel("default_name"), "defaultName");
  EXPECT_EQ(snake_to_camel("path"), "path");
}

TEST(CommandTable, ChecksArguments) {
  const auto t = sample_table();
  struct Case {
    const char* args;
    Reply::Kind kind;
    std::string body;
  };
  // A null counts as missing for a required argument and as absent for an optional one. Unknown
  // keys are ignored, which is why default_name is reported as a missing defaultName. For a list
  // with a wrong element the message names the outer value, hence "not a list" for ["png",1].
  const Case cases[] = {
      {R"({"defaultName":"a.png","extensions":["png"]})", Reply::Kind::json, "a.png|1|none"},
      {R"({"defaultName":"a","extensions":[],"path":null,"extra":5})", Reply::Kind::json, "a|0|none"},
      {R"({"defaultName":"a","extensions":["x","y"],"path":"/p"})", Reply::Kind::json, "a|2|/p"},
      {R"({"extensions":[]})", Reply::Kind::error, "Command save_as is missing its argument defaultName."},
      {R"({"defaultName":null,"extensions":[]})", Reply::Kind::error,
       "Command save_as is missing its argument defaultName."},
      {R"({"default_name":"a","extensions":[]})", Reply::Kind::error,
       "Command save_as is missing its argument defaultName."},
      {R"({"defaultName":7,"extensions":[]})", Reply::Kind::error,
       "Command save_as needs text for its argument defaultName, not a number."},
      {R"({"defaultName":"a","extensions":"png"})", Reply::Kind::error,
       "Command save_as needs a list of texts for its argument extensions, not text."},
      {R"({"defaultName":"a","extensions":["png",1]})", Reply::Kind::error,
       "Command save_as needs a list of texts for its argument extensions, not a list."},
      {R"({"defaultName":"a","extensions":[],"path":{}})", Reply::Kind::error,
       "Command save_as needs text or null for its argument path, not an object."},
      {R"(["a"])", Reply::Kind::error, "The arguments of command save_as must be one object, not a list."},
  };
  for (const auto& c : cases) {
    const Reply r = call(t, "save_as", c.args);
    EXPECT_EQ(r.kind, c.kind) << c.args;
    EXPECT_EQ(r.body, c.body) << c.args;
  }
}

TEST(CommandTable, UnknownNamesAndFailuresAnswerErrors) {
  const auto t = sample_table();
  // Names match by exact case, so Save_as does not find save_as.
  EXPECT_EQ(call(t, "Save_as", "{}").body, "Unknown command Save_as.");
  EXPECT_EQ(call(t, "start_region_snip", "{}").body, "Unknown command start_region_snip.");
  // The handler's exception must not escape run_command; its text ends up in the reply after the
  // command's name.
  const Reply r = call(t, "boom", "{}");
  EXPECT_EQ(r.kind, Reply::Kind::error);
  EXPECT_EQ(r.body, "Command boom failed: disk on fire");
}

}  // namespace
}  // namespace zm
