/*
 * Turns a dropped URI list into local paths and the steps of a drag into page events.
 * paths_from_uri_list splits the list into lines and keeps those that local_path accepts.
 * DropTracker copes with paths that arrive before or after the drop: dropped reports at once when
 * paths_ is set, otherwise the phase becomes drop_waits and paths_known sends the event.
 */
#include "core/file_drop.hpp"

#include "core/path_text.hpp"

namespace zm {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Two characters must follow the percent sign: for "%4", i is 0 and 0 + 2 reaches the size 2,
    // so the text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%C3" gives 12 * 16 + 3 = 195, a single byte; a multi-byte character is built up from
    // several escapes.
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// Only text is folded to lower case, so prefix must be given in lower case.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// "file:///a/b", "file://localhost/a/b" → "/a/b"; anything else (another host, another scheme,
// a damaged escape, a NUL) → none.
std::optional<std::string> local_path(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (!starts_with_nocase(uri, kScheme)) return std::nullopt;
  uri.remove_prefix(kScheme.size());
  const size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  // The length test refuses longer hosts that merely begin with "localhost".
  if (!host.empty() && !(host.size() == 9 && starts_with_nocase(host, "localhost"))) return std::nullopt;
  auto path = percent_decoded(uri.substr(slash));
  // An escape "%00" decodes to a NUL, which would cut the path short in system calls.
  if (!path || path->find('\0') != std::string::npos) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  while (!uri_list.empty()) {
    const size_t end = uri_list.find_first_of("\r\n");
    std::string_view line = uri_list.substr(0, end);
    // For "\r\n" the line ends at the first character, and the second leaves an empty line that is
    // skipped below.
    uri_list.remove_prefix(end == std::string_view::npos ? uri_list.size() : end + 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = local_path(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

PageEvent DropTracker::with_paths(const char* name) const {
  std::string json = "{\"paths\":[";
  // Until the paths are known the event carries an empty list, so "paths" is present in each event
  // built here.
  if (paths_) {
    for (size_t i = 0; i < paths_->size(); ++i) {
      if (i) json += ',';
      json += json_path((*paths_)[i]);
    }
  }
  json += "],\"position\":{\"x\":" + std::to_string(x_) + ",\"y\":" + std::to_string(y_) + "}}";
  return {name, std::move(json)};
}

// Also discards a drop still waiting for its paths, so they cannot be reported for the new drag.
void DropTracker::start() {
  phase_ = Phase::idle;
  paths_.reset();
}

std::optional<PageEvent> DropTracker::moved(int x, int y) {
  // A move now would overwrite the drop position that the waiting event still has to report.
  if (phase_ == Phase::drop_waits) return std::nullopt;
  const bool entered = phase_ == Phase::idle;
  // Entering is reported even at the position where the previous drag ended.
  if (!entered && x == x_ && y == y_) return std::nullopt;
  phase_ = Phase::over;
  x_ = x;
  y_ = y;
  return with_paths(entered ? "drag-enter" : "drag-over");
}

std::optional<PageEvent> DropTracker::paths_known(std::vector<std::string> paths) {
  paths_ = std::move(paths);
  // While the drag is still under way the paths are only stored, for the next move or the drop to
  // carry.
  if (phase_ != Phase::drop_waits) return std::nullopt;
  // Built before the reset, as with_paths reads paths_.
  auto event = with_paths("drag-drop");
  phase_ = Phase::idle;
  paths_.reset();
  return event;
}

std::optional<PageEvent> DropTracker::left() {
  // A leave during drop_waits is ignored, which keeps the pending drop alive; in idle there is no
  // drag-enter to match.
  if (phase_ != Phase::over) return std::nullopt;
  phase_ = Phase::idle;
  paths_.reset();
  return PageEvent{"drag-leave", "null"};
}

std::optional<PageEvent> DropTracker::dropped(int x, int y) {
  x_ = x;
  y_ = y;
  // An empty list counts as known and is reported at once; only unset paths make the drop wait.
  if (!paths_) {
    phase_ = Phase::drop_waits;
    return std::nullopt;
  }
  auto event = with_paths("drag-drop");
  phase_ = Phase::idle;
  paths_.reset();
  return event;
}

}  // namespace zm
