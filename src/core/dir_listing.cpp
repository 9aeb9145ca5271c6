/*
 * Reads one folder into two sorted lists, subfolders and files of known kinds, and writes such
 * lists as JSON. list_folder leaves out hidden entries, settles the type of each remaining one and
 * asks file_kind whether a file belongs; sort_by_name then orders both lists. Names are made valid
 * UTF-8 for display, while paths are joined from the raw bytes so that they still lead to the
 * file.
 */
#include "core/dir_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/os_error.hpp"
#include "core/path_join.hpp"
#include "core/path_text.hpp"
#include "core/utf8.hpp"

namespace zm {
namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<std::string> file_kind(std::string_view name) {
  const std::string lower = ascii_lower(name);
  for (const char* ext : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp"})
    if (lower.ends_with(ext)) return "image";
  if (lower.size() < 4) return std::nullopt;
  if (lower.ends_with(".pdf")) return "pdf";
  if (lower.ends_with(".zentrel") || lower.ends_with(".json")) return "project";
  return std::nullopt;
}

void sort_by_name(std::vector<DirEntryOut>& entries) {
  std::vector<std::pair<std::string, DirEntryOut>> keyed;
  keyed.reserve(entries.size());
  // The key is computed once per entry instead of in each comparison. std::move is only a cast
  // here, so e.name is still whole when utf8_lower reads it.
  for (auto& e : entries) keyed.emplace_back(utf8_lower(e.name), std::move(e));
  // std::string compares as unsigned bytes via char_traits, a prefix first.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.clear();
  for (auto& [key, e] : keyed) entries.push_back(std::move(e));
}

Result<DirListing> list_folder(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return Result<DirListing>::failure("Cannot open " + path + ": " + os_error_text(errno));
  DirListing out;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string raw_name = e->d_name;
    const std::string name = utf8_lossy(raw_name);
    // This also drops "." and "..", which readdir reports like other entries.
    if (name.empty() || name[0] == '.' || name[0] == '$') continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems leave the type out of the listing; ask without following links.
      struct stat st {};
      if (::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      // A pipe, socket or device stays DT_UNKNOWN and falls to the next test.
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    // Named pipes, sockets and devices hold no drawing, and opening one could wait for ever.
    if (type != DT_DIR && type != DT_REG && type != DT_LNK) continue;
    if (type == DT_DIR) {
      out.dirs.push_back({name, join_path(path, raw_name), {}});
      continue;
    }
    // Links arrive here too and are judged by name alone: a link "a.png" is listed as an image,
    // while a link "photos" to a folder is left out.
    if (auto kind = file_kind(name)) out.files.push_back({name, join_path(path, raw_name), *kind});
  }
  sort_by_name(out.dirs);
  sort_by_name(out.files);
  return out;
}

void write_dir_listing_json(const DirListing& listing, std::string& out) {
  out += "{\"dirs\":[";
  for (size_t i = 0; i < listing.dirs.size(); ++i) {
    if (i) out += ',';
    out += "{\"name\":" + json_text(listing.dirs[i].name) + ",\"path\":" + json_path(listing.dirs[i].path) + "}";
  }
  out += "],\"files\":[";
  for (size_t i = 0; i < listing.files.size(); ++i) {
    const auto& f = listing.files[i];
    if (i) out += ',';
    // The kind goes in unescaped, as file_kind yields only plain lower-case words.
    out += "{\"name\":" + json_text(f.name) + ",\"path\":" + json_path(f.path) + ",\"kind\":\"" + f.kind + "\"}";
  }
  out += "]}";
}

}  // namespace zm
