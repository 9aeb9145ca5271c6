// Files dragged onto a window from another program. The web view reports a drag as separate
// signals (the pointer over the view, the drag's data, leaving, the release); this turns them into
// the page's four events with the dropped paths and the position in physical pixels of the window:
// "drag-enter" and "drag-over" {paths, position}, "drag-leave" null, "drag-drop" {paths, position}.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The local paths of a text/uri-list (RFC 2483): one URI a line, "#" lines are comments; only file
// URIs on this machine (no host, or "localhost") count. Escapes are decoded to the path's bytes.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

struct PageEvent {
  std::string name;
  std::string payload_json;
};

class DropTracker {
 public:
  // A new drag begins: nothing of an earlier one is carried over.
  void start();
  // The pointer is over the view at (x, y): "drag-enter" the first time, then "drag-over" when it
  // moved.
  std::optional<PageEvent> moved(int x, int y);
  // The drag's paths became known; a release that waited for them is reported now.
  std::optional<PageEvent> paths_known(std::vector<std::string> paths);
  // The pointer left the view. The toolkit also reports this just before a release, so the caller
  // asks only once the release had its chance to come first.
  std::optional<PageEvent> left();
  // The release at (x, y): "drag-drop", at once or once the paths are known.
  std::optional<PageEvent> dropped(int x, int y);

 private:
  enum class Phase { idle, over, drop_waits };
  PageEvent with_paths(const char* name) const;

  Phase phase_ = Phase::idle;
  std::optional<std::vector<std::string>> paths_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace zm
