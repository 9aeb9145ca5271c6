#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace zm {

// The most a file may hold for the page to receive it: its base64 text stays under the size
// that one string and one message of the web view are known to carry.
inline constexpr uint64_t kMaxFileBytes = 360ull * 1024 * 1024;

// A file's contents as the page receives them: {name, path, data_b64}. The bytes stay raw until
// they are written out, so that a large file can travel to the page without base64.
struct OpenedFile {
  std::string name;
  std::string path;
  std::string bytes;
};

// The last component of a path as UTF-8 (invalid sequences replaced), or "file" when it has none.
std::string file_name_of(std::string_view path);

// Reads a whole regular file; answers the OpenedFile or the error text "Could not read {path}: {error}".
// Anything else (a folder, a named pipe, a device) is refused without waiting on it.
Result<OpenedFile> load_file(const std::string& path);

// Appends {"name":…,"path":…,"data_b64":…}.
void write_opened_file_json(const OpenedFile& file, std::string& out);

// True only for a regular file, links followed.
bool path_exists(const std::string& path);

}  // namespace zm
