/*
 * Runs the file commands against real files in a temporary folder: reading, saving, listing,
 * testing for existence and handing out the startup file. Calls go through the command table, so
 * argument checks and error texts are covered along with the file work. The fixture holds the
 * table and the host state the commands were registered with, and tests set the startup file
 * directly in that state. Much of the rest concerns awkward input: links, named pipes, oversized
 * files and names that are not UTF-8.
 */
#include "core/file_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "core/dir_listing.hpp"
#include "core/opened_file.hpp"
#include "core/path_text.hpp"
#include "core/startup_file.hpp"

#include "core/base64.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

class FileCommands : public testing::TempFolder {
 protected:
  void SetUp() override {
    // The base class comes first, as it prepares the folder the tests write into.
    TempFolder::SetUp();
    add_file_commands(table_, state_);
  }

  Reply call(std::string_view name, const nlohmann::json& args = nlohmann::json::object()) {
    auto prepared = table_.prepare(name, args);
    if (!prepared) return Reply::error(prepared.error());
    return run_command(prepared.value());
  }

  // Parses into ordered_json, which keeps the keys as they were sent, so tests can also compare
  // the order of fields. An error reply is reported with its text.
  nlohmann::ordered_json call_json(std::string_view name, const nlohmann::json& args = nlohmann::json::object()) {
    const Reply r = call(name, args);
    EXPECT_NE(r.kind, Reply::Kind::error) << r.body;
    return nlohmann::ordered_json::parse(reply_json(r));
  }

  std::vector<std::string> names(const nlohmann::ordered_json& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e["name"]);
    return out;
  }

  CommandTable table_;
  HostState state_;
};

TEST_F(FileCommands, ReadFileAnswersNamePathAndBytesInOrder) {
  // The length is given because of the NUL in the middle; without it the string would end after
  // "plan".
  const std::string bytes("plan\0\xff", 6);
  const std::string p = write("Größe plan.PDF", bytes);
  const Reply r = call("read_file", {{"path", p}});
  ASSERT_EQ(r.kind, Reply::Kind::file);
  EXPECT_EQ(reply_json(r), "{\"name\":\"Größe plan.PDF\",\"path\":" + nlohmann::json(p).dump() + ",\"data_b64\":\"" +
                        base64_encode(bytes) + "\"}");
  // An empty file is a valid answer with empty data, not an error.
  EXPECT_EQ(call_json("read_file", {{"path", write("empty", "")}})["data_b64"], "");
}

TEST_F(FileCommands, ReadFileErrorsCarryTheSystemMessage) {
  const std::string missing = path("nope.pdf");
  EXPECT_EQ(call("read_file", {{"path", missing}}).body,
            "Could not read " + missing + ": No such file or directory (os error 2)");
  EXPECT_EQ(call("read_file", {{"path", dir_.string()}}).body,
            "Could not read " + dir_.string() + ": Is a directory (os error 21)");
  // A sparse file stands in for one too large for the page to hold.
  const std::string huge = write("huge.pdf", "");
  // One byte over the limit. The message rounds up, giving 361 MB against a limit of 360, so the
  // two numbers differ even for the smallest excess.
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxFileBytes) + 1), 0);
  EXPECT_EQ(call("read_file", {{"path", huge}}).body,
            "Could not read " + huge + ": the file is too large to open (361 MB; the most is 360 MB)");
}

TEST_F(FileCommands, FileNameOfAPath) {
  // A trailing slash or "/." is dropped before the last part is taken. Where no name remains, as
  // for "/", "/a/.." and the empty path, the answer is the word file. An invalid byte becomes the
  // replacement character.
  const std::map<std::string, std::string> cases = {
      {"/a/plan.pdf", "plan.pdf"}, {"plan.pdf", "plan.pdf"}, {"/a/b/", "b"}, {"/a/b/.", "b"},
      {"/", "file"},               {"/a/..", "file"},        {"", "file"},   {"/a/\xff.png", "\xEF\xBF\xBD.png"},
  };
  for (const auto& [p, name] : cases) EXPECT_EQ(file_name_of(p), name) << p;
}

TEST_F(FileCommands, PathExistsOnlyForFiles) {
  const std::string file = write("f.png", "x");
  symlink(file.c_str(), path("link").c_str());
  symlink(dir_.c_str(), path("dirlink").c_str());
  // Links are followed: one to a file exists, one to a folder does not count.
  const std::pair<std::string, bool> cases[] = {
      {file, true}, {path("link"), true}, {dir_.string(), false}, {path("dirlink"), false},
      {path("missing"), false}, {"", false},
  };
  for (const auto& [p, exists] : cases) EXPECT_EQ(call("path_exists", {{"path", p}}).body, exists ? "true" : "false") << p;
}

TEST_F(FileCommands, StartupFileIsHandedOutOnce) {
  EXPECT_EQ(call("take_startup_file").body, "null");
  state_.startup_file.set(write("start.zentrel", "{}"));
  EXPECT_EQ(call_json("take_startup_file")["name"], "start.zentrel");
  EXPECT_EQ(call("take_startup_file").body, "null");
  // A startup file that is gone by the time it is asked for answers null, not an error.
  state_.startup_file.set(path("vanished.pdf"));
  EXPECT_EQ(call("take_startup_file").body, "null");
}

TEST_F(FileCommands, ListDirKeepsDrawingsAndProjectsSortedByName) {
  // Of these, notes.txt and a.b fall out by extension, .hidden.png and .pdf by their leading dot,
  // and $x.pdf by its dollar sign. Extensions match in any case, so b.PNG and data.JSON stay.
  for (const char* f : {"b.PNG", "A.pdf", "notes.txt", ".hidden.png", "x.zentrel", "data.JSON", "a.b", "$x.pdf", ".pdf"})
    write(f, "");
  std::filesystem::create_directories(dir_ / "$RECYCLE.BIN");
  std::filesystem::create_directories(dir_ / "Sub");
  // Neither link to the folder appears among the folders. The one ending in .png is listed as a
  // file, because a link is judged by its name and not by its target.
  symlink(path("Sub").c_str(), path("SubLink").c_str());
  symlink(path("Sub").c_str(), path("subLink.png").c_str());

  const auto listing = call_json("list_dir", {{"path", dir_.string()}});
  EXPECT_EQ(names(listing["dirs"]), std::vector<std::string>{"Sub"});
  const auto files = listing["files"];
  EXPECT_EQ(names(files), (std::vector<std::string>{"A.pdf", "b.PNG", "data.JSON", "subLink.png", "x.zentrel"}));
  EXPECT_EQ(files[0].dump(), R"({"name":"A.pdf","path":")" + path("A.pdf") + R"(","kind":"pdf"})");
  EXPECT_EQ(files[1]["kind"], "image");
  EXPECT_EQ(files[2]["kind"], "project");
}

TEST(DirListing, EqualKeysKeepTheSystemsOrder) {
  // The three spellings share one lower-case key, so the sort must be stable: each starting order
  // has to come out unchanged.
  for (const auto& order : {std::vector<std::string>{"plan", "Plan", "PLAN"}, {"PLAN", "plan", "Plan"}}) {
    std::vector<DirEntryOut> entries;
    for (const auto& n : order) entries.push_back({n, n, "pdf"});
    // Placed second though it sorts first, so the sort has real work to do and cannot pass by
    // leaving the list alone.
    entries.insert(entries.begin() + 1, {"Pla", "Pla", "pdf"});
    sort_by_name(entries);
    std::vector<std::string> got;
    for (const auto& e : entries) got.push_back(e.name);
    std::vector<std::string> want{"Pla"};
    want.insert(want.end(), order.begin(), order.end());
    EXPECT_EQ(got, want);
  }
}

TEST_F(FileCommands, ListDirSortsByFullUnicodeLowerCase) {
  // The word-final capital sigma lowers to "ς"; naive lower-casing gives "σ", which sorts after "ςz".
  for (const char* f : {"οδοςz.pdf", "ΟΔΟΣ 1.pdf", "Zeta.pdf", "éclair.pdf", "Eagle.pdf"}) write(f, "");
  // The order follows code points, not a language's rules, so é comes after z. Both Greek names
  // start with the same four lower-case letters, and then the space sorts before z.
  EXPECT_EQ(names(call_json("list_dir", {{"path", dir_.string()}})["files"]),
            (std::vector<std::string>{"Eagle.pdf", "Zeta.pdf", "éclair.pdf", "ΟΔΟΣ 1.pdf", "οδοςz.pdf"}));
}

TEST_F(FileCommands, ListDirOfAFileOrNothingCannotOpen) {
  const std::string file = write("f.pdf", "");
  EXPECT_EQ(call("list_dir", {{"path", file}}).body, "Cannot open " + file + ": Not a directory (os error 20)");
  EXPECT_EQ(call("list_dir", {{"path", path("gone")}}).body,
            "Cannot open " + path("gone") + ": No such file or directory (os error 2)");
}

// A name that is not UTF-8 travels with its odd bytes as lone surrogates, which the page's script object
// sends back as NUL and the byte's Latin-1 character: what is listed can be opened, and nothing throws.
TEST_F(FileCommands, NamesThatAreNotUtf8CanBeListedAndOpened) {
  const std::string odd = write("plan\xe9.pdf", "%PDF");
  std::filesystem::create_directories(dir_ / "Fold\xff");
  // The doubled backslash puts the six characters of the JSON escape into the string, not the
  // surrogate itself. Its value is 0xDC00 plus the odd byte, 0xE9.
  const std::string escaped = path("plan\\udce9.pdf");  // as JSON writes it
  // The form the page sends: NUL, then é as two UTF-8 bytes. The count of 11 is 4 + 1 + 2 + 4 and
  // carries the string past the NUL.
  const std::string from_page = path(std::string("plan\0\xc3\xa9.pdf", 11));

  const Reply listed = call("list_dir", {{"path", dir_.string()}});
  ASSERT_EQ(listed.kind, Reply::Kind::json) << listed.body;
  // The name is for display and loses the odd byte to the replacement character; the path keeps it
  // in escaped form, so it can be sent back to open the same entry.
  EXPECT_EQ(listed.body, "{\"dirs\":[{\"name\":\"Fold\xEF\xBF\xBD\",\"path\":\"" + path("Fold\\udcff") +
                             "\"}],\"files\":[{\"name\":\"plan\xEF\xBF\xBD.pdf\",\"path\":\"" + escaped +
                             "\",\"kind\":\"pdf\"}]}");

  const Reply opened = call("read_file", {{"path", from_page}});
  ASSERT_EQ(opened.kind, Reply::Kind::file) << opened.body;
  EXPECT_EQ(reply_json(opened), "{\"name\":\"plan\xEF\xBF\xBD.pdf\",\"path\":\"" + escaped + "\",\"data_b64\":\"JVBERg==\"}");
  EXPECT_EQ(call("path_exists", {{"path", from_page}}).body, "true");

  state_.startup_file.set(odd);
  EXPECT_EQ(reply_json(call("take_startup_file")), reply_json(opened));

  const Reply saved = call("save_to_path", {{"path", from_page}, {"dataB64", base64_encode("new")}});
  EXPECT_EQ(saved.body, "\"" + escaped + "\"");
  // Reads through the raw name, which proves that the save reached the existing file and did not
  // create one with a similar name.
  EXPECT_EQ(read(odd), "new");

  const Reply missing = call("read_file", {{"path", path(std::string("gone\0\xc3\xa9", 7))}});
  // The error body holds the raw byte as the system knows it. Only json_text replaces it, since
  // JSON text has to be valid UTF-8.
  EXPECT_EQ(missing.body, "Could not read " + path("gone\xe9") + ": No such file or directory (os error 2)");
  EXPECT_EQ(json_text(missing.body), "\"Could not read " + path("gone\xEF\xBF\xBD") + ": No such file or directory (os error 2)\"");
}

// Opening a named pipe for reading waits for a writer; nothing may wait on one.
TEST_F(FileCommands, NamedPipesAreNeitherListedNorWaitedOn) {
  const std::string fifo = path("fifo.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  symlink(fifo.c_str(), path("link.pdf").c_str());
  write("plan.pdf", "%PDF");
  // The pipe itself is left out, but the link to it is listed, again by its name alone. Opening
  // must therefore check the target for itself, as the loop below does for both paths.
  EXPECT_EQ(names(call_json("list_dir", {{"path", dir_.string()}})["files"]),
            (std::vector<std::string>{"link.pdf", "plan.pdf"}));
  for (const std::string& p : {fifo, path("link.pdf")}) {
    EXPECT_EQ(call("read_file", {{"path", p}}).body, "Could not read " + p + ": not a regular file");
    EXPECT_EQ(call("path_exists", {{"path", p}}).body, "false");
    // The arguments are laid out like a command line, program name first.
    EXPECT_EQ(startup_path({"zentrel_markup", p}), std::nullopt);
  }
  state_.startup_file.set(fifo);
  EXPECT_EQ(call("take_startup_file").body, "null");
}

TEST_F(FileCommands, CommandsRefuseBadArguments) {
  EXPECT_EQ(call("read_file", {{"path", 3}}).body, "Command read_file needs text for its argument path, not a number.");
  EXPECT_EQ(call("save_to_path", {{"path", "/x"}}).body, "Command save_to_path is missing its argument dataB64.");
  // The path of list_dir is optional, so its message allows null, unlike the one from read_file.
  EXPECT_EQ(call("list_dir", {{"path", true}}).body,
            "Command list_dir needs text or null for its argument path, not true or false.");
}

}  // namespace
}  // namespace zm
