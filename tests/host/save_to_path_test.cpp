/*
 * Drives saves against real files in a fresh folder per test and checks bytes, inode, mode, owner
 * and leftover files. The first tests go through the save_to_path command with Base64 text; the
 * later ones call replace_file directly, so they can pass raw bytes or demand a named temporary.
 * Deaths by signal and changes of user happen in child processes, whose outcome comes back as text
 * to compare. The folder listing is part of the result: an extra entry means a save left a
 * temporary behind.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "core/atomic_save.hpp"
#include "core/base64.hpp"
#include "core/file_commands.hpp"
#include "core/save_temporaries.hpp"
#include "child_process.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

class SaveToPath : public testing::TempFolder {
 protected:
  // Builds a new table and state per call, so two saves share nothing but the disk. Both locals
  // stay alive until run_command has returned. value() relies on prepare having accepted the
  // arguments, so failures seen by the tests come from running the command.
  Reply save(const std::string& path, const std::string& data_b64) {
    CommandTable table;
    HostState state;
    add_file_commands(table, state);
    auto prepared = table.prepare("save_to_path", {{"path", path}, {"dataB64", data_b64}});
    return run_command(prepared.value());
  }
};

// Going from 5000 bytes to 3 would expose a write that does not truncate: 4997 old bytes would
// follow "new".
TEST_F(SaveToPath, ReplacesALongerFileWithExactlyTheNewBytes) {
  const std::string p = write("plan.zentrel", std::string(5000, 'o'));
  struct stat before {}, after {};
  ASSERT_EQ(stat(p.c_str(), &before), 0);
  const Reply r = save(p, base64_encode("new"));
  // The reply is the path as a JSON string, so it is compared with its quotes and escapes.
  EXPECT_EQ(r.body, nlohmann::json(p).dump());
  EXPECT_EQ(read(p), "new");
  ASSERT_EQ(stat(p.c_str(), &after), 0);
  // Two files that exist at the same time on one file system cannot share an inode number, so an
  // unequal number rules out writing into the old file.
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed into place";
  const std::string fresh = path("fresh.zentrel");
  EXPECT_EQ(save(fresh, base64_encode("first")).body, nlohmann::json(fresh).dump());
  EXPECT_EQ(read(fresh), "first");
  // The two entries are plan.zentrel and fresh.zentrel.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2) << "no temporary file left";
}

TEST_F(SaveToPath, DamagedBase64TouchesNothing) {
  const std::string p = write("plan.zentrel", "old");
  // "abc" and "Zg=" are not a multiple of four characters long. "Zh==" has the right length, but h
  // is 33, binary 100001, and its last four bits must be zero for a single byte; "Zg==" would be
  // the proper form of "f".
  for (const char* bad : {"abc", "Zg=", "Zh=="}) {
    const Reply r = save(p, bad);
    EXPECT_EQ(r.kind, Reply::Kind::error);
    EXPECT_EQ(r.body, "The file content was damaged before saving.");
  }
  EXPECT_EQ(read(p), "old");
}

TEST_F(SaveToPath, KeepsModeAndFollowsLinks) {
  const std::string real = write("real/plan.zentrel", "old");
  // Setting 0640 explicitly avoids the umask and gives a mode that a newly created file would not
  // normally get.
  chmod(real.c_str(), 0640);
  const std::string link = path("link.zentrel");
  // The target is relative, so it is resolved from the link's own folder and not from the working
  // directory.
  ASSERT_EQ(symlink("real/plan.zentrel", link.c_str()), 0);
  EXPECT_EQ(save(link, base64_encode("new")).kind, Reply::Kind::json);
  struct stat st {};
  // lstat looks at the link itself. A rename onto the link's path would have turned it into a
  // regular file and left "old" in the target.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read(real), "new");
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveToPath, FailuresNameThePathAndTheSystemReason) {
  const std::string p = path("gone/plan.zentrel");
  // Empty data is valid Base64 for zero bytes, so these two errors come from the path. The folder
  // "gone" is not created on the way.
  EXPECT_EQ(save(p, "").body, "Could not save to " + p + ": No such file or directory (os error 2)");
  EXPECT_EQ(save(dir_.string(), "").body, "Could not save to " + dir_.string() + ": Is a directory (os error 21)");
}

TEST_F(SaveToPath, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  const std::string old(100000, 'o');
  const std::string p = write("plan.zentrel", old);
  // A file-size limit makes the write fail part-way, as a full disk would.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
  // again. With SIGXFSZ ignored, a write past 4096 bytes returns error 27 instead of ending the
  // test process.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const auto saved_file = replace_file(p, std::string(50000, 'n'));
  // Restored before the first assertion, because a failed ASSERT returns at once and would leave
  // the limit on later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_FALSE(saved_file.ok());
  EXPECT_EQ(saved_file.error(), "File too large (os error 27)");
  EXPECT_EQ(read(p), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

// Runs `work` in a child process, as another user when given.
std::string as_user(const std::function<std::string()>& work, std::optional<uid_t> uid = std::nullopt) {
  return testing::in_child(
      [&] {
        // The group has to change first: once the root user id is given up, setgid would be
        // refused. If either call fails the child exits, so the work never runs with the wrong
        // rights.
        if (uid && (setgid(*uid) != 0 || setuid(*uid) != 0)) _exit(3);
      },
      work);
}

// Flattens a result into text, the form in which a child process can hand it back.
std::string outcome(const Result<void>& r) { return r ? "saved" : r.error(); }

TEST_F(SaveToPath, ASaveKilledPartWayLeavesNothingBehind) {
  const std::string p = write("plan.zentrel", "old");
  // Past the file-size limit the system kills the process in the middle of its write.
  const std::string how = testing::in_child(
      [] {
        // A forked child inherits ignored signals. If SIGXFSZ were still ignored here, the write
        // would return an error and the process would live on.
        signal(SIGXFSZ, SIG_DFL);
        // The limit is 1 MiB and the data 4 MiB, so the signal arrives with part of the data
        // written.
        const rlimit small{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &small);
      },
      [&] { return outcome(replace_file(p, std::string(4 << 20, 'n'))); });
  EXPECT_EQ(how, "killed by File size limit exceeded");
  EXPECT_EQ(read(p), "old");
  // A killed process runs no cleanup, so a count of 1 shows that the partial data had no name in
  // the folder when it died.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

// Sorted because directory iteration has no defined order, and the callers compare whole lists.
std::vector<std::string> save_temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().starts_with(kSaveTemporaryPrefix)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Without unnamed files, a killed save leaves its temporary behind. The next save to the folder removes
// it, but never the temporary of a save still running: in another process, or in this one.
TEST_F(SaveToPath, TheNextSaveRemovesTemporariesOfKilledSavesOnly) {
  const std::string p = write("plan.zentrel", "old");
  // Asks for a named temporary explicitly, so the leftovers exist even where the system offers
  // unnamed files.
  const auto big_save = [&] { return outcome(replace_file(p, std::string(4 << 20, 'n'), Temporary::named)); };
  const auto past_the_limit = [](void (*on_limit)(int)) {
    signal(SIGXFSZ, on_limit);
    const rlimit small{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &small);
  };
  // A save halted in the middle of its write, as if still writing.
  struct Halted {
    // The fork happens while `halted` is being constructed, so both processes carry on after its
    // declaration; the child sees pid 0 there.
    pid_t pid = fork();
    void end() {
      // Covers the child's own copy (0), a failed fork and an already ended child (-1). Passed to
      // kill, 0 would mean the whole process group and -1 every process that may be signalled.
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      // Waits until the process is really gone, and its open files with it, before a later save
      // looks at the folder.
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    // Ends the stopped child even when a failed ASSERT leaves the test early.
    ~Halted() { end(); }
  } halted;
  if (halted.pid == 0) {
    // The handler stops the process inside its save, so it stays alive with the temporary still
    // open.
    past_the_limit([](int) { raise(SIGSTOP); });
    big_save();
    _exit(0);
  }
  int status = 0;
  // WUNTRACED makes waitpid report a stop. Without it the call would wait for an exit that a
  // stopped child never reaches.
  ASSERT_EQ(waitpid(halted.pid, &status, WUNTRACED), halted.pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  const auto running = save_temporaries(dir_);
  ASSERT_EQ(running.size(), 1u);

  EXPECT_EQ(testing::in_child([&] { past_the_limit(SIG_DFL); }, big_save), "killed by File size limit exceeded");
  auto killed = save_temporaries(dir_);
  ASSERT_EQ(killed.size(), 2u) << "a killed save leaves its named temporary";
  // The list held the halted save's temporary and the killed one's; what remains is the killed
  // one's name.
  std::erase(killed, running[0]);

  std::string ours;
  // The open descriptor marks this temporary as in use by the test process itself; its name is
  // returned in `ours`.
  const int held = make_named_temporary(dir_.string(), ours);
  ASSERT_GE(held, 0);
  const std::string foreign = write(std::string(kSaveTemporaryPrefix) + "other1", "theirs");
  // Another user's temporary is theirs to clean; without root to make one, it is ours and stale.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  }

  auto expected = save_temporaries(dir_);
  // The four are those of the halted save, the killed save, the descriptor held here and the file
  // "other1".
  ASSERT_EQ(expected.size(), 4u);
  // Saves to a different file name, which shows that the clean-up goes by folder and not by
  // target.
  EXPECT_EQ(outcome(replace_file(path("other.zentrel"), "new", Temporary::named)), "saved");
  std::erase(expected, killed[0]);
  if (geteuid() != 0) std::erase(expected, std::filesystem::path(foreign).filename().string());
  EXPECT_EQ(save_temporaries(dir_), expected) << "only the killed save's temporary goes";

  halted.end();
  // Closing does not delete the file; it only ends its use, so the next save may remove it.
  close(held);
  EXPECT_EQ(outcome(replace_file(path("other.zentrel"), "newer", Temporary::named)), "saved");
  EXPECT_EQ(save_temporaries(dir_), geteuid() == 0 ? std::vector<std::string>{std::filesystem::path(foreign).filename()}
                                                   : std::vector<std::string>{});
  EXPECT_EQ(read(p), "old");
  EXPECT_EQ(read(path("other.zentrel")), "newer");
}

// Another user in a folder open to everyone: the save does what a plain write would, and a file keeps
// its owner.
TEST_F(SaveToPath, SavesAsAnotherUserKeepOwnershipAndPermissions) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kOther = 65534;
  // The test folder starts out private to root, so the other user could not even reach the files.
  chmod(dir_.c_str(), 0777);
  const auto owned_by = [&](const std::string& name, uid_t uid, mode_t mode) {
    const std::string p = write(name, "old");
    EXPECT_EQ(chown(p.c_str(), uid, uid), 0);
    chmod(p.c_str(), mode);
    return p;
  };
  const std::string read_only = owned_by("read-only.zentrel", kOther, 0444);
  // The other user may write this file but cannot give a new file to root, so replacing it by
  // rename would change its owner.
  const std::string roots = owned_by("roots.zentrel", 0, 0666);
  const std::string linked = owned_by("linked.zentrel", kOther, 0644);
  // Renaming a new file over one name would leave the second name on the old content.
  ASSERT_EQ(link(linked.c_str(), path("other-name.zentrel").c_str()), 0);
  const std::string theirs = owned_by("theirs.zentrel", kOther, 0640);

  // The folder is writable by everyone, so a rename would succeed; the refusal has to come from
  // the file's own mode.
  EXPECT_EQ(as_user([&] { return outcome(replace_file(read_only, "new")); }, kOther),
            "Permission denied (os error 13)");
  EXPECT_EQ(read(read_only), "old");
  EXPECT_EQ(as_user([&] { return outcome(replace_file(roots, "new")); }, kOther), "saved");
  EXPECT_EQ(as_user([&] { return outcome(replace_file(linked, "new")); }, kOther), "saved");
  EXPECT_EQ(read(path("other-name.zentrel")), "new") << "the other name sees the new content";
  EXPECT_EQ(outcome(replace_file(theirs, "new")), "saved") << "saved by root";

  for (const auto& [file, uid, mode] : {std::tuple{roots, 0u, 0666u}, {linked, kOther, 0644u}, {theirs, kOther, 0640u}}) {
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(read(file), "new") << file;
    EXPECT_EQ(st.st_uid, uid) << file;
    EXPECT_EQ(st.st_gid, uid) << file;
    EXPECT_EQ(st.st_mode & 07777, mode) << file;
  }
}

TEST_F(SaveToPath, AReadOnlyFileIsRefusedAsAPlainWriteWouldBe) {
  const std::string p = write("plan.zentrel", "old");
  // The folder stays writable for the owner, so only the file's mode can cause the refusal.
  chmod(p.c_str(), 0444);
  const auto as_owner = [&] { return outcome(replace_file(p, "new")); };
  // Root may write any file, so the owner is played by another user there.
  const std::string said = geteuid() == 0 ? (chown(p.c_str(), 65534, 65534), chmod(dir_.c_str(), 0777),
                                             as_user(as_owner, 65534))
                                          : as_owner();
  EXPECT_EQ(said, "Permission denied (os error 13)");
  EXPECT_EQ(read(p), "old");
}

}  // namespace
}  // namespace zm
