/*
 * Tests how the user's folders, the file system root and mounted volumes are gathered into one
 * list. The two parsers get their text directly. list_places gets its environment, file reader and
 * folder check through PlaceSources, so made-up contents take the place of the disk.
 */
#include "core/places.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "test_files.hpp"

namespace zm {
namespace {

TEST(Places, ReadsUserDirsConfig) {
  // $HOME is replaced by the given home and an absolute path is kept. A value without quotes and a
  // name that is not there both give an empty string.
  const char* config =
      "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOWNLOAD_DIR=\"/data/dl\"\nXDG_PICTURES_DIR=broken\n";
  EXPECT_EQ(user_dir_from_config(config, "XDG_DESKTOP_DIR", "/home/u"), "/home/u/Schreibtisch");
  EXPECT_EQ(user_dir_from_config(config, "XDG_DOWNLOAD_DIR", "/home/u"), "/data/dl");
  EXPECT_EQ(user_dir_from_config(config, "XDG_PICTURES_DIR", "/home/u"), "");
  EXPECT_EQ(user_dir_from_config(config, "XDG_DOCUMENTS_DIR", "/home/u"), "");
}

TEST(Places, FindsVolumeMountPoints) {
  // The mount table writes a space as \040, which is octal for 32. Mounts at /, /proc and /mnt
  // itself are left out, and so is /mnt/deep/tools/v1, which lies too far below /mnt. The result
  // keeps the order of the table.
  const char* mounts =
      "/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n/dev/sdb1 /media/u/USB\\040STICK vfat rw 0 0\n"
      "/dev/sdc1 /run/media/u/Photos exfat rw 0 0\n/dev/sdd1 /mnt/backup ext4 rw 0 0\ntmpfs /mnt tmpfs rw 0 0\n"
      "/dev/x /mnt/deep/tools/v1 ext4 rw 0 0\n/dev/sde1 /media/STICK vfat rw 0 0\n";
  EXPECT_EQ(volume_mount_points(mounts),
            (std::vector<std::string>{"/media/u/USB STICK", "/run/media/u/Photos", "/mnt/backup", "/media/STICK"}));
}

TEST(Places, ListsUserFoldersThenRootThenVolumes) {
  const std::set<std::string> folders = {"/home/u/Desktop", "/home/u/Dokumente", "/home/u/Pictures",
                                         "/home/u/OneDrive", "/", "/media/u/USB"};
  PlaceSources src{
      testing::env_of({{"HOME", "/home/u"}}),
      [](const std::string& file) -> std::string {
        // Only the documents folder is configured, so Desktop and Pictures have to be found under
        // their usual names in the home folder.
        if (file == "/home/u/.config/user-dirs.dirs") return "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
        if (file == "/proc/self/mounts") return "/dev/sdb1 /media/u/USB vfat rw 0 0\n";
        return "";
      },
      [&](const std::string& p) { return folders.count(p) > 0; },
  };
  const DirListing l = list_places(src);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& d : l.dirs) got.emplace_back(d.name, d.path);
  // The name is a label and need not match the folder: Dokumente is listed as Documents. Comparing
  // vectors checks the order too.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"Desktop", "/home/u/Desktop"},
                                                                    {"Documents", "/home/u/Dokumente"},
                                                                    {"Pictures", "/home/u/Pictures"},
                                                                    {"OneDrive", "/home/u/OneDrive"},
                                                                    {"File system", "/"},
                                                                    {"USB drive", "/media/u/USB"}}));
  EXPECT_TRUE(l.files.empty());
}

// A home of "/" (as some service accounts have) joins without doubled slashes.
TEST(Places, AHomeAtTheRootJoinsCleanly) {
  std::vector<std::string> asked;
  PlaceSources src{
      testing::env_of({{"HOME", "/"}}),
      [&](const std::string& file) -> std::string {
        asked.push_back(file);
        return "";
      },
      [](const std::string& p) { return p == "/Desktop" || p == "/OneDrive"; },
  };
  std::vector<std::string> got;
  for (const auto& d : list_places(src).dirs) got.push_back(d.path);
  // The folder check above refuses "/", so the root has no entry here.
  EXPECT_EQ(got, (std::vector<std::string>{"/Desktop", "/OneDrive"}));
  // Simply putting "/" before "/.config" would give "//.config". front() needs a recorded read, so
  // list_places has to run first.
  EXPECT_EQ(asked.front(), "/.config/user-dirs.dirs");
}

}  // namespace
}  // namespace zm
