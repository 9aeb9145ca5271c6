/*
 * Keeps a small text log by rewriting the whole file for each line. snip_log finds the folder and
 * hands the line to append_log_line, which reads the old text, shortens it with trimmed_log and
 * writes it back with the new line. The mutex from log_lock is not recursive, so snip_log takes it
 * only on the path that writes to stderr.
 */
#include "core/diagnostic_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "core/data_folder.hpp"
#include "core/file_text.hpp"
#include "core/utf8.hpp"

namespace zm {
namespace {

constexpr size_t kTrimAbove = 40000;
constexpr size_t kKeep = 10000;

std::mutex& log_lock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::string_view trimmed_log(std::string_view text) {
  if (text.size() <= kTrimAbove) return text;
  // A text of 50000 bytes is cut at 40000, or slightly later when that falls inside a character.
  return text.substr(utf8_boundary_at_or_after(text, text.size() - kKeep));
}

void append_log_line(const std::filesystem::path& folder, std::string_view line) {
  std::lock_guard guard(log_lock());
  const auto file = folder / kLogFileName;
  std::string old = read_file_text(file);
  // An old log that is not valid UTF-8 is dropped whole, so the boundary search runs on valid
  // text.
  if (!is_valid_utf8(old)) old.clear();
  std::string text(trimmed_log(old));
  text.append(line);
  text.push_back('\n');
  // Never through a link: the log is ours alone.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // write may accept only part of the text, so the loop goes on with the rest.
  for (std::string_view rest = text; !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) break;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  ::close(fd);
}

void snip_log(std::string_view line) {
  const auto folder = app_data_dir();
  if (folder) return append_log_line(folder.value(), line);
  std::lock_guard guard(log_lock());
  std::fprintf(stderr, "Zentrel Markup: %s The log line is: %.*s\n", folder.error().c_str(),
               static_cast<int>(line.size()), line.data());
}

Result<std::filesystem::path> snip_log_path() {
  auto folder = app_data_dir();
  if (!folder) return folder;
  return folder.value() / kLogFileName;
}

}  // namespace zm
