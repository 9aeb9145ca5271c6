#include "core/diagnostic_log.hpp"

#include <fstream>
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
  return text.substr(utf8_boundary_at_or_after(text, text.size() - kKeep));
}

void append_log_line(const std::filesystem::path& folder, std::string_view line) {
  std::lock_guard guard(log_lock());
  const auto file = folder / kLogFileName;
  std::string old = read_file_text(file);
  if (!is_valid_utf8(old)) old.clear();
  std::string text(trimmed_log(old));
  text.append(line);
  text.push_back('\n');
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void snip_log(std::string_view line) { append_log_line(app_data_dir(), line); }

std::filesystem::path snip_log_path() { return app_data_dir() / kLogFileName; }

}  // namespace zm
