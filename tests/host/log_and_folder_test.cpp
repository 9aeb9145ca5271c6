/*
 * Tests where the program keeps its data and what its log does when it grows, holds broken text or
 * cannot be written. Paths are worked out from a made-up environment, and folders are created only
 * under a temporary one. Some checks depend on the user id, since root ignores file permissions
 * and may change owners.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "core/data_folder.hpp"
#include "core/diagnostic_log.hpp"
#include "core/utf8.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

using LogFile = testing::TempFolder;

// Exactly 40000 bytes stay whole; one more, 30001 + 10000 = 40001, cuts the text to its last
// 10000.
TEST(DiagnosticLog, TrimKeepsUpTo40000BytesThenTheLast10000) {
  const std::string exact(40000, 'a');
  EXPECT_EQ(trimmed_log(exact).size(), 40000u);
  const std::string over = std::string(30001, 'a') + std::string(10000, 'b');
  EXPECT_EQ(trimmed_log(over), std::string(10000, 'b'));
  // A cut inside "€" (three bytes) moves forward to the next character.
  std::string multi = std::string(30000, 'a') + "\xE2\x82\xAC" + std::string(9999, 'b');
  multi.insert(0, "xx");
  // The cut falls at 40004 - 10000 = 30004, the last of the sign's bytes at 30002 to 30004. That
  // byte is dropped too, which leaves 9999.
  ASSERT_EQ(multi.size(), 40004u);
  const auto kept = trimmed_log(multi);
  EXPECT_TRUE(is_valid_utf8(kept));
  EXPECT_EQ(kept, std::string(9999, 'b'));
}

TEST_F(LogFile, AppendCreatesTrimsAndReplacesBrokenText) {
  const auto file = dir_ / kLogFileName;
  append_log_line(dir_, "=== monitors: 0");
  EXPECT_EQ(read(file), "=== monitors: 0\n");
  append_log_line(dir_, "  js  | app: hello");
  EXPECT_EQ(read(file), "=== monitors: 0\n  js  | app: hello\n");

  // The old text is trimmed before the new line is added, so the file ends up longer than 10000
  // bytes.
  write(kLogFileName, std::string(40001, 'x'));
  append_log_line(dir_, "  rs  | next");
  EXPECT_EQ(read(file), std::string(10000, 'x') + "  rs  | next\n");

  // A single invalid byte discards all of the old text.
  write(kLogFileName, "bad \xff bytes\n");
  append_log_line(dir_, "  ERR | fresh");
  EXPECT_EQ(read(file), "  ERR | fresh\n");
}

TEST_F(LogFile, UnwritableLogIsIgnored) {
  const std::string file = write(kLogFileName, "old\n");
  chmod(file.c_str(), 0444);
  // The folder is locked too, since in a writable one a read-only file could still be replaced by
  // a new file.
  chmod(dir_.c_str(), 0555);
  append_log_line(dir_, "lost");  // must not throw
  // Without this the folder could not be emptied afterwards.
  chmod(dir_.c_str(), 0755);
  if (geteuid() != 0) {
    EXPECT_EQ(read(file), "old\n");
  }
}

TEST(DataFolder, FollowsXdgStateHomeThenHomeThenTemp) {
  using Env = std::map<std::string, std::string>;
  // A relative XDG_STATE_HOME counts as unset, and so does a HOME that is not UTF-8. The temporary
  // folder is shared between users, so the name there carries the user id.
  const std::pair<Env, std::string> cases[] = {
      {{{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}}, "/s/ZentrelMarkup"},
      {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/state/ZentrelMarkup"},
      {{{"HOME", "/h"}}, "/h/.local/state/ZentrelMarkup"},
      {{{"TMPDIR", "/t"}}, "/t/ZentrelMarkup-" + std::to_string(geteuid())},
      {{{"HOME", "/h\xff"}}, "/tmp/ZentrelMarkup-" + std::to_string(geteuid())},
  };
  for (const auto& [env, want] : cases) {
    const EnvLookup lookup = testing::env_of(env);
    EXPECT_EQ(data_folder_path(lookup).string(), want);
  }
}

TEST(WebStorage, KeyedByTheIdentifier) {
  using Env = std::map<std::string, std::string>;
  // With no variable set, both paths lie in one temporary folder under fixed names, and the
  // identifier no longer appears.
  const std::pair<Env, std::pair<std::string, std::string>> cases[] = {
      {{{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}}, {"/d/com.x", "/c/com.x"}},
      {{{"HOME", "/h"}}, {"/h/.local/share/com.x", "/h/.cache/com.x"}},
      {{}, {"/tmp/ZentrelMarkup-" + std::to_string(geteuid()) + "/web-data",
            "/tmp/ZentrelMarkup-" + std::to_string(geteuid()) + "/web-cache"}},
  };
  for (const auto& [env, want] : cases) {
    const EnvLookup lookup = testing::env_of(env);
    const auto paths = web_storage_paths(lookup, "com.x");
    EXPECT_EQ(paths.data.string(), want.first);
    EXPECT_EQ(paths.cache.string(), want.second);
  }
}

TEST_F(LogFile, DataFolderIsCreatedPrivate) {
  const EnvLookup lookup = testing::env_of({{"XDG_STATE_HOME", (dir_ / "state").string()}});
  const auto folder = app_data_dir(lookup);
  ASSERT_TRUE(folder.ok()) << folder.error();
  struct stat st {};
  ASSERT_EQ(stat(folder.value().c_str(), &st), 0);
  // The mask removes the file type bits from st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Without a home the folder lies in the shared temporary folder, where anyone may have made it first.
TEST_F(LogFile, ADataFolderSomeoneElseMadeIsNotUsed) {
  const EnvLookup no_home = testing::env_of({{"TMPDIR", dir_.string()}});
  const auto expected = data_folder_path(no_home);
  // The link leads to a usable folder, so following it would succeed. Error 20, ENOTDIR, shows
  // that the link itself is judged.
  ASSERT_EQ(symlink(dir_.c_str(), expected.c_str()), 0);
  const auto linked = app_data_dir(no_home);
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error(), "The data folder " + expected.string() + " cannot be used: Not a directory (os error 20).");
  std::filesystem::remove(expected);

  ASSERT_EQ(mkdir(expected.c_str(), 0777), 0);
  // mkdir's mode is narrowed by the umask, so only chmod makes the folder really open to all.
  chmod(expected.c_str(), 0777);
  // Only root can give a folder away, so the owner check runs for root alone and hands the folder
  // back for the steps below.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(expected.c_str(), 65534, 65534), 0);
    EXPECT_EQ(app_data_dir(no_home).error(), "The data folder " + expected.string() + " belongs to another user.");
    ASSERT_EQ(chown(expected.c_str(), 0, 0), 0);
  }
  ASSERT_TRUE(app_data_dir(no_home).ok()) << "our own folder, made private";
  struct stat st {};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace zm
