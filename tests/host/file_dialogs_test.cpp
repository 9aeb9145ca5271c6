/*
 * Runs the file dialog commands through a command table against a dialog service that answers from
 * a script. Each test queues answers, makes the call, then compares the reply and the recorded
 * requests. Answers are used up in order, so a test has to queue one for each dialog it expects.
 * The save tests also look at the file left in a temporary folder, and the last test checks the
 * filter patterns on their own.
 */
#include "core/file_dialogs.hpp"

#include <gtest/gtest.h>

#include "command_call.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

// Answers each dialog at once with the next scripted answer and records what it was asked to show.
class ScriptedDialogs : public DialogService {
 public:
  // Must hold an entry whenever a dialog opens, since answer() reads the front without looking.
  std::vector<DialogAnswer> answers;
  std::vector<std::string> shown;  // "open|filter|ext,ext", "save|name|filter|ext,ext" or "folder"

  void open_file(const FileFilter& filter, DialogDone done) override {
    shown.push_back("open|" + describe(filter));
    answer(done);
  }
  void save_file(const std::string& name, const FileFilter& filter, DialogDone done) override {
    shown.push_back("save|" + name + "|" + describe(filter));
    answer(done);
  }
  void choose_folder(DialogDone done) override {
    shown.push_back("folder");
    answer(done);
  }

 private:
  // Ends each extension with a comma, so the name "Drawings" with pdf and png becomes
  // "Drawings|pdf,png,"; the strings expected in the tests carry that last comma.
  static std::string describe(const FileFilter& f) {
    std::string out = f.name + "|";
    for (const auto& e : f.extensions) out += e + ",";
    return out;
  }
  // The callback runs before the entry is erased, so the answer stays alive during the call. A
  // callback that opened another dialog would meet the same front entry again.
  void answer(const DialogDone& done) {
    done(answers.front());
    answers.erase(answers.begin());
  }
};

class FileDialogCommands : public testing::TempFolder {
 protected:
  ScriptedDialogs dialogs;
  CommandTable table;
  void SetUp() override {
    // This override replaces the base's SetUp, so the base has to be called by hand or its own
    // preparation would not run.
    TempFolder::SetUp();
    // The writer's answer comes back on its thread here; the test waits for it.
    add_file_dialog_commands(table, dialogs, [](std::function<void()> f) { f(); });
  }
  Reply call(std::string_view name, const nlohmann::json& args) { return testing::call_command(table, name, args); }
  // The filter stays PNG whatever name is passed, even for a .pdf.
  nlohmann::json save_args(const std::string& data_b64, const std::string& name = "plan-annotated.png") {
    return {{"defaultName", name}, {"filterName", "PNG image"}, {"extensions", {"png"}}, {"dataB64", data_b64}};
  }
};

using Outcome = DialogAnswer::Outcome;

TEST_F(FileDialogCommands, PickFileAnswersThePathNullOrTheReason) {
  struct Case {
    DialogAnswer answer;
    Reply::Kind kind;
    std::string body;
  };
  const Case cases[] = {
      {{Outcome::chosen, "/home/ana/Pl\xC3\xA4n \xF0\x9F\x93\x90.PDF"}, Reply::Kind::json,
       "\"/home/ana/Pl\xC3\xA4n \xF0\x9F\x93\x90.PDF\""},
      {{Outcome::chosen, "/home/ana/bad\xFF.pdf"}, Reply::Kind::json, "\"/home/ana/bad\\udcff.pdf\""},
      {{Outcome::cancelled, ""}, Reply::Kind::json, "null"},
      {{Outcome::failed, "no display"}, Reply::Kind::error, "Could not open the file dialog: no display"},
      {{Outcome::not_local, "sftp://host/a.pdf is not on this computer"}, Reply::Kind::error,
       "That file cannot be used: sftp://host/a.pdf is not on this computer"},
  };
  const nlohmann::json args = {{"filterName", "Drawings, PDFs and projects"}, {"extensions", {"pdf", "png"}}};
  for (const auto& c : cases) {
    dialogs.answers = {c.answer};
    const Reply r = call("pick_file", args);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.body, c.body);
  }
  EXPECT_EQ(dialogs.shown.back(), "open|Drawings, PDFs and projects|pdf,png,");
  // Taken after the loop, so that the call without extensions can be shown to add no entry.
  const size_t shown = dialogs.shown.size();
  EXPECT_EQ(call("pick_file", {{"filterName", "Drawings"}}).kind, Reply::Kind::error);
  EXPECT_EQ(dialogs.shown.size(), shown) << "no dialog without extensions";
}

// Unlike pick_file, a place that is not local is answered with null here, the same as a cancelled
// dialog.
TEST_F(FileDialogCommands, PickFolderAnswersThePathOrNullAndSaysWhenTheDialogFailed) {
  struct Case {
    DialogAnswer answer;
    Reply::Kind kind;
    std::string body;
  };
  const Case cases[] = {
      {{Outcome::chosen, "/home/ana/Pl\xC3\xA4ne <a>&b"}, Reply::Kind::json, "\"/home/ana/Pl\xC3\xA4ne <a>&b\""},
      {{Outcome::chosen, "/home/ana/bad\xFF"}, Reply::Kind::json, "\"/home/ana/bad\\udcff\""},
      {{Outcome::cancelled, ""}, Reply::Kind::json, "null"},
      {{Outcome::not_local, "sftp://host/plans is not on this computer"}, Reply::Kind::json, "null"},
      {{Outcome::failed, "no display"}, Reply::Kind::error, "Could not open the folder dialog: no display"},
  };
  for (const auto& c : cases) {
    dialogs.answers = {c.answer};
    const Reply r = call("pick_folder", nlohmann::json::object());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.body, c.body);
  }
  // The record is not cleared between cases, so one entry for each case shows that every call
  // opened exactly one dialog.
  EXPECT_EQ(dialogs.shown, std::vector<std::string>(std::size(cases), "folder"));
}

// The cases share one target and run in order, so file_after depends on what the earlier ones
// left: no file, then "ABCD", then "x", then an empty file that the last two must not touch.
TEST_F(FileDialogCommands, SaveAsWritesExactlyTheBytesOrSaysWhyNot) {
  const std::string target = path("out.png");
  struct Case {
    const char* name;
    DialogAnswer answer;
    std::string data_b64;
    std::string expected_body;
    std::optional<std::string> file_after;  // none: no file
  };
  // QUJDRA ends in a group of two characters instead of four and is refused; with == it decodes to
  // ABCD. Writing "x" next shows that the old content is replaced, as overwriting only its start
  // would leave "xBCD".
  const Case cases[] = {
      {"cancelled, even with damaged data", {Outcome::cancelled, ""}, "QUJD", "null", std::nullopt},
      {"padding missing", {Outcome::chosen, target}, "QUJDRA", "The file content was damaged before saving.", std::nullopt},
      {"canonical padding", {Outcome::chosen, target}, "QUJDRA==", "\"" + target + "\"", "ABCD"},
      {"over a longer file", {Outcome::chosen, target}, "eA==", "\"" + target + "\"", "x"},
      {"empty data writes an empty file", {Outcome::chosen, target}, "", "\"" + target + "\"", ""},
      {"dialog failed", {Outcome::failed, "gone"}, "eA==", "Could not open the save dialog: gone", ""},
      {"not a local place", {Outcome::not_local, "it is remote"}, "eA==", "That location cannot be used: it is remote", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.answers = {c.answer};
    EXPECT_EQ(call("save_as", save_args(c.data_b64)).body, c.expected_body);
    // An empty file and no file are different results, so has_value() decides here and not the
    // text.
    EXPECT_EQ(std::filesystem::exists(target), c.file_after.has_value());
    if (c.file_after) {
      EXPECT_EQ(read(target), *c.file_after);
    }
  }
  // The parent folder does not exist, so opening the file fails with ENOENT, number 2, and the
  // reply has to carry that reason.
  dialogs.answers = {{Outcome::chosen, path("missing-folder/out.png")}};
  EXPECT_EQ(call("save_as", save_args("eA==")).body, "Could not save the file: No such file or directory (os error 2)");
}

// Everything up to the last slash is cut from the suggested name, so
// "../../.config/autostart/run.desktop" is shown as "run.desktop", while a plain name with spaces
// stays whole.
TEST_F(FileDialogCommands, SaveAsShowsOneFilterAndOnlyTheLastPartOfTheSuggestedName) {
  // One answer for each of the two calls below.
  dialogs.answers = {{Outcome::cancelled, ""}, {Outcome::cancelled, ""}};
  call("save_as", {{"defaultName", "../../.config/autostart/run.desktop"}, {"filterName", "JPEG image"},
                   {"extensions", {"jpg", "jpeg"}}, {"dataB64", ""}});
  call("save_as", save_args("", "Plan rev B.pdf"));
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"save|run.desktop|JPEG image|jpg,jpeg,",
                                                     "save|Plan rev B.pdf|PNG image|png,"}));
}

// An ASCII letter becomes a pair of lower then upper case, whichever came in, and a digit stays
// bare. The pattern signs *, [ and ] are put in brackets so that they match themselves. The bytes
// of é pass unchanged, so that letter still matches in one case only.
TEST(FileDialogFilters, PatternsIgnoreTheCaseOfLetters) {
  EXPECT_EQ(case_insensitive_pattern("pdf"), "*.[pP][dD][fF]");
  EXPECT_EQ(case_insensitive_pattern("JPEG"), "*.[jJ][pP][eE][gG]");
  EXPECT_EQ(case_insensitive_pattern("mp4"), "*.[mM][pP]4");
  EXPECT_EQ(case_insensitive_pattern("a*[b]"), "*.[aA][*][[][bB][]]");
  EXPECT_EQ(case_insensitive_pattern("\xC3\xA9t\xC3\xA9"), "*.\xC3\xA9[tT]\xC3\xA9");
}

}  // namespace
}  // namespace zm
