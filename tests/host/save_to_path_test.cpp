#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "core/atomic_save.hpp"
#include "core/base64.hpp"
#include "core/file_commands.hpp"
#include "test_files.hpp"

namespace zm {
namespace {

class SaveToPath : public testing::TempFolder {
 protected:
  Reply save(const std::string& path, const std::string& data_b64) {
    CommandTable table;
    HostState state;
    add_file_commands(table, state);
    auto prepared = table.prepare("save_to_path", {{"path", path}, {"dataB64", data_b64}});
    return run_command(prepared.value());
  }
};

TEST_F(SaveToPath, ReplacesALongerFileWithExactlyTheNewBytes) {
  const std::string p = write("plan.zentrel", std::string(5000, 'o'));
  const Reply r = save(p, base64_encode("new"));
  EXPECT_EQ(r.body, nlohmann::json(p).dump());
  EXPECT_EQ(read(p), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

TEST_F(SaveToPath, DamagedBase64TouchesNothing) {
  const std::string p = write("plan.zentrel", "old");
  for (const char* bad : {"abc", "Zg=", "Zh=="}) {
    const Reply r = save(p, bad);
    EXPECT_EQ(r.kind, Reply::Kind::error);
    EXPECT_EQ(r.body, "The file content was damaged before saving.");
  }
  EXPECT_EQ(read(p), "old");
}

TEST_F(SaveToPath, KeepsModeAndFollowsLinks) {
  const std::string real = write("real/plan.zentrel", "old");
  chmod(real.c_str(), 0640);
  const std::string link = path("link.zentrel");
  ASSERT_EQ(symlink("real/plan.zentrel", link.c_str()), 0);
  EXPECT_EQ(save(link, base64_encode("new")).kind, Reply::Kind::json);
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read(real), "new");
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveToPath, FailuresNameThePathAndTheSystemReason) {
  const std::string p = path("gone/plan.zentrel");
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
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const auto saved_file = replace_file(p, std::string(50000, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_FALSE(saved_file.ok());
  EXPECT_EQ(saved_file.error(), "File too large (os error 27)");
  EXPECT_EQ(read(p), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace zm
