// The capture check program's logic: its command line, the steps of one run and the lines it prints.
// The screen, the clipboard and the windows come through ProbeSystem, so the logic runs without a display.
// Sizes are pixels as the display reports them.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/capture_picture.hpp"
#include "core/result.hpp"

namespace zm {

enum class ProbeMode { front_window, titled_window, screen, clipboard };

struct ProbeArgs {
  std::string output = "grab.png";  // as typed: relative to the current folder unless absolute
  ProbeMode mode = ProbeMode::front_window;
  std::string title;  // the text searched for in titled_window mode
  bool operator==(const ProbeArgs&) const = default;
};

// The arguments after the program's name: an output path, then a mode; both positional, the rest ignored.
// The modes are matched exactly; any other second argument is a title to search for.
ProbeArgs parse_probe_args(const std::vector<std::string>& args);

using ProbeWindow = uint64_t;  // 0 is no window

// A window's outer rectangle and the invisible border inside it, as the report shows them.
struct ProbeFrame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct ProbeShot {
  std::vector<uint8_t> png;
  int32_t width = 0;
  int32_t height = 0;
};

class ProbeSystem {
 public:
  virtual ~ProbeSystem() = default;
  // The whole virtual screen with nothing masked; its PNG only when `with_png`.
  virtual Result<ScreenPicture> capture_screen(bool with_png) = 0;
  virtual Result<void> put_on_clipboard(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                        const std::vector<uint8_t>& png) = 0;
  virtual ProbeWindow foreground_window() = 0;
  virtual std::vector<ProbeWindow> windows_topmost_first() = 0;
  // With no window excluded: the program's own console counts like any other.
  virtual bool is_capturable(ProbeWindow window) = 0;
  virtual std::string title(ProbeWindow window) = 0;
  // The outer size is 0 x 0 when it cannot be read.
  virtual ProbeFrame measure(ProbeWindow window) = 0;
  virtual Result<ProbeShot> capture_window(ProbeWindow window) = 0;
};

// The report lines, without their line feed.
std::string probe_no_target_line();
std::string probe_target_line(const std::string& title);
std::string probe_measure_lines(const ProbeFrame& frame);  // three lines, each ended by a line feed
std::string probe_window_ok_line(const ProbeShot& shot, size_t bytes, const std::string& output);
std::string probe_screen_line(const ScreenPicture& picture, size_t bytes, const std::string& output);
std::string probe_clip_line();
std::string probe_error_line(const std::string& message);

// Replaces the file at `path` with `bytes`; the error names the path and the system's reason.
Result<void> write_probe_file(const std::string& path, const std::vector<uint8_t>& bytes);

// One run: prints its lines to `out` and answers the exit status (0 unless the output file could not be
// written or the arguments are not text).
int shotprobe_main(const std::vector<std::string>& args, ProbeSystem& system, std::ostream& out);

}  // namespace zm
