#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dir_listing.hpp"
#include "core/environment.hpp"

namespace zm {

// The user folder named by one key of user-dirs.dirs ("XDG_DESKTOP_DIR"), with "$HOME/"
// expanded; empty when the file does not set it.
std::string user_dir_from_config(std::string_view config_text, std::string_view key, const std::string& home);

// Mount points of removable and extra volumes from the text of /proc/self/mounts: those where
// volumes are mounted under /media, /run/media and /mnt, with their octal escapes decoded.
std::vector<std::string> volume_mount_points(std::string_view mounts_text);

// Where the file tree starts on Linux, in this order: Desktop, Documents, Downloads and Pictures
// (their XDG locations), ~/OneDrive, then the file system root and the mounted volumes (in place
// of drive letters). Only existing folders are listed.
struct PlaceSources {
  EnvLookup env;
  std::function<std::string(const std::string& file)> read_text;
  std::function<bool(const std::string& path)> is_folder;
};
PlaceSources system_place_sources();
DirListing list_places(const PlaceSources& sources);

}  // namespace zm
