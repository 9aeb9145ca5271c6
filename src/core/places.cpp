/*
 * Builds the list of starting folders for the file tree. list_places reads the environment, the
 * user-dirs text and the mount table through the functions in PlaceSources, hands the texts to two
 * parsers and keeps the results that is_folder confirms. The parsers work on text alone;
 * system_place_sources supplies the access to the real system. The order of the add calls is the
 * order of the list.
 */
#include "core/places.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "core/file_text.hpp"
#include "core/path_join.hpp"

namespace zm {
namespace {

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits after it
// is copied as it is.
std::string decode_octal_escapes(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto octal = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string last_component(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string user_dir_from_config(std::string_view config_text, std::string_view key, const std::string& home) {
  std::istringstream in{std::string(config_text)};
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    // The "=" must follow the key directly, so a longer key that begins with this one is not taken
    // for it.
    if (t.empty() || t[0] == '#' || !t.starts_with(key) || t.size() <= key.size() || t[key.size()] != '=') continue;
    std::string value = trim(std::string_view(t).substr(key.size() + 1));
    // A lone quote is both front and back, so the length is checked as well.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    // Only absolute paths count, and a rejected line leaves an earlier good one in force; among
    // good lines the last wins.
    if (value.empty() || value[0] != '/') continue;
    found = value;
  }
  return found;
}

std::vector<std::string> volume_mount_points(std::string_view mounts_text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(mounts_text)};
  std::string device, mount_point;
  std::string rest;
  while (in >> device >> mount_point) {
    // Drops the rest of the line, so that the next read starts at the next mount's device.
    std::getline(in, rest);
    // Decoded only after the split, since a decoded space would have cut the mount point in two.
    const std::string mp = decode_octal_escapes(mount_point);
    // Where volumes are mounted: /media/VOL or /media/USER/VOL, /run/media/USER/VOL, /mnt/VOL.
    const struct {
      std::string_view root;
      int min_depth, max_depth;
    } kRoots[] = {{"/media/", 1, 2}, {"/run/media/", 2, 2}, {"/mnt/", 1, 1}};
    for (const auto& r : kRoots) {
      if (!mp.starts_with(r.root) || mp.size() == r.root.size() || mp.back() == '/') continue;
      // "/media/ann/USB" leaves "ann/USB" after the root: one slash, depth 2, accepted. "/mnt/a/b"
      // also has depth 2, but /mnt/ allows only 1.
      const int depth = 1 + static_cast<int>(std::count(mp.begin() + static_cast<long>(r.root.size()), mp.end(), '/'));
      if (depth >= r.min_depth && depth <= r.max_depth) out.push_back(mp);
      break;
    }
  }
  return out;
}

PlaceSources system_place_sources() {
  return {
      process_env(),
      [](const std::string& file) { return read_file_text(file); },
      [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      },
  };
}

DirListing list_places(const PlaceSources& src) {
  DirListing out;
  const auto add = [&](const std::string& name, const std::string& path) {
    if (!path.empty() && src.is_folder(path)) out.dirs.push_back({name, path, {}});
  };
  const std::string home = src.env("HOME").value_or("");
  // Without HOME the user folders are skipped, while the root and the volumes are still listed.
  if (!home.empty()) {
    const std::string config_home = src.env("XDG_CONFIG_HOME").value_or(join_path(home, ".config"));
    const std::string config = src.read_text(join_path(config_home, "user-dirs.dirs"));
    const std::pair<const char*, const char*> user_dirs[] = {
        {"Desktop", "XDG_DESKTOP_DIR"},
        {"Documents", "XDG_DOCUMENTS_DIR"},
        {"Downloads", "XDG_DOWNLOAD_DIR"},
        {"Pictures", "XDG_PICTURES_DIR"},
    };
    for (const auto& [word, key] : user_dirs) {
      std::string path = user_dir_from_config(config, key, home);
      // A folder set to the home folder itself is how XDG says "not set".
      if (path.empty() || path == home || path == home + "/") path = join_path(home, word);
      // A configured folder that does not exist is left out here; the default name is not tried in
      // its place.
      add(word, path);
    }
    add("OneDrive", join_path(home, "OneDrive"));
  }
  add("File system", "/");
  for (const auto& mp : volume_mount_points(src.read_text("/proc/self/mounts")))
    add(last_component(mp) + " drive", mp);
  return out;
}

}  // namespace zm
