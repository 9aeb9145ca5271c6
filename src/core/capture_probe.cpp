/*
 * Runs one capture check from its arguments to report lines and an exit status. shotprobe_main
 * picks a route by mode: the whole screen, a centred clip for the clipboard, or one window found
 * by title or by being in front. The screen and window routes end in write_output, which stores
 * the PNG before it prints the success line. A capture that fails is reported as an ERR line and
 * still exits with 0; the nonzero statuses stand for an unwritable file and a title that is not
 * UTF-8.
 */
#include "core/capture_probe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/capture_geometry.hpp"
#include "core/png_encode.hpp"
#include "core/utf8.hpp"

namespace zm {

namespace {

constexpr int32_t kClipWidth = 300;
constexpr int32_t kClipHeight = 200;
constexpr int kWriteFailed = 1;
constexpr int kArgumentNotText = 2;

std::string size_text(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// Walks from the topmost window down and takes the first match, or 0 when none fits. The title
// asked for must already be in lower case, because just the window's own title is lowered here; it
// may match anywhere inside that title.
ProbeWindow first_capturable(ProbeSystem& system, const std::optional<std::string>& lowered_title) {
  for (ProbeWindow window : system.windows_topmost_first()) {
    if (!system.is_capturable(window)) continue;
    if (!lowered_title || utf8_lower(system.title(window)).find(*lowered_title) != std::string::npos) return window;
  }
  return 0;
}

// A title search does not favour the foreground window. Otherwise the front window wins if it can
// be captured, and the topmost capturable one stands in when it cannot or when there is none.
ProbeWindow find_target(const ProbeArgs& args, ProbeSystem& system) {
  if (args.mode == ProbeMode::titled_window) return first_capturable(system, utf8_lower(args.title));
  const ProbeWindow front = system.foreground_window();
  if (front != 0 && system.is_capturable(front)) return front;
  return first_capturable(system, std::nullopt);
}

int write_output(const std::vector<uint8_t>& png, const std::string& line_after, const ProbeArgs& args,
                 std::ostream& out) {
  auto written = write_probe_file(args.output, png);
  if (!written) {
    out << probe_error_line(written.error()) << '\n';
    return kWriteFailed;
  }
  out << line_after << '\n';
  return 0;
}

int run_screen(const ProbeArgs& args, ProbeSystem& system, std::ostream& out) {
  auto picture = system.capture_screen(true);
  if (!picture) {
    out << probe_error_line(picture.error()) << '\n';
    return 0;
  }
  const ScreenPicture& shot = picture.value();
  return write_output(shot.png, probe_screen_line(shot, shot.png.size(), args.output), args, out);
}

int run_clipboard(ProbeSystem& system, std::ostream& out) {
  // No PNG of the whole screen is asked for; the clip alone is encoded further down.
  auto picture = system.capture_screen(false);
  if (!picture) {
    out << probe_error_line(picture.error()) << '\n';
    return 0;
  }
  const ScreenPicture& screen = picture.value();
  // Centres the box: a 1920 x 1080 screen gives left 810 and top 440, so the box ends at 1110 and
  // 640.
  const int32_t left = (screen.width - kClipWidth) / 2;
  const int32_t top = (screen.height - kClipHeight) / 2;
  // A screen smaller than the box gives a negative corner or a box past the edge: no box at all.
  const auto box = crop_picture(screen.rgb, screen.width, screen.height,
                                {left, top, left + kClipWidth, top + kClipHeight});
  if (!box) {
    out << probe_error_line("That area is outside the screen.") << '\n';
    return 0;
  }
  auto png = encode_png(*box, kClipWidth, kClipHeight);
  if (!png.ok()) {
    out << probe_error_line("The picture could not be prepared: " + png.error()) << '\n';
    return 0;
  }
  auto put = system.put_on_clipboard(*box, kClipWidth, kClipHeight, png.value());
  out << (put ? probe_clip_line() : probe_error_line(put.error())) << '\n';
  return 0;
}

int run_window(const ProbeArgs& args, ProbeSystem& system, std::ostream& out) {
  const ProbeWindow target = find_target(args, system);
  if (target == 0) {
    out << probe_no_target_line() << '\n';
    return 0;
  }
  // Printed before the capture so that the target and its measurements stay in the report when the
  // capture fails.
  out << probe_target_line(system.title(target)) << '\n' << probe_measure_lines(system.measure(target));
  auto shot = system.capture_window(target);
  if (!shot) {
    out << probe_error_line(shot.error()) << '\n';
    return 0;
  }
  return write_output(shot.value().png, probe_window_ok_line(shot.value(), shot.value().png.size(), args.output),
                      args, out);
}

}  // namespace

// Purely positional: a lone --screen is taken as the output path and leaves the mode at
// front_window.
ProbeArgs parse_probe_args(const std::vector<std::string>& args) {
  ProbeArgs parsed;
  if (!args.empty()) parsed.output = args[0];
  if (args.size() < 2) return parsed;
  if (args[1] == "--screen") {
    parsed.mode = ProbeMode::screen;
  } else if (args[1] == "--clip") {
    parsed.mode = ProbeMode::clipboard;
  } else {
    parsed.mode = ProbeMode::titled_window;
    parsed.title = args[1];
  }
  return parsed;
}

std::string probe_no_target_line() { return "NO TARGET: nothing eligible in front"; }

std::string probe_target_line(const std::string& title) { return "target : " + title; }

std::string probe_measure_lines(const ProbeFrame& frame) {
  // An 816 x 608 window with borders L8 T0 R8 B8 shows 800 x 600.
  const int32_t visible_width = frame.width - frame.left - frame.right;
  const int32_t visible_height = frame.height - frame.top - frame.bottom;
  return "GetWindowRect   : " + size_text(frame.width, frame.height) + "\n" +
         "invisible border: L" + std::to_string(frame.left) + " T" + std::to_string(frame.top) + " R" +
         std::to_string(frame.right) + " B" + std::to_string(frame.bottom) + "\n" +
         "visible frame   : " + size_text(visible_width, visible_height) + "  <- the capture should match this\n";
}

std::string probe_window_ok_line(const ProbeShot& shot, size_t bytes, const std::string& output) {
  return "ok     : " + size_text(shot.width, shot.height) + ", " + std::to_string(bytes) + " bytes -> " + output;
}

std::string probe_screen_line(const ScreenPicture& picture, size_t bytes, const std::string& output) {
  return "screen : " + size_text(picture.width, picture.height) + " at (" + std::to_string(picture.left) + "," +
         std::to_string(picture.top) + "), " + std::to_string(bytes) + " bytes -> " + output;
}

std::string probe_clip_line() {
  return "clip   : put " + size_text(kClipWidth, kClipHeight) + " on the clipboard";
}

std::string probe_error_line(const std::string& message) { return "ERR    : " + message; }

Result<void> write_probe_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  auto failure = [&](int error) {
    return Result<void>::failure("could not write " + path + ": " + std::strerror(error));
  };
  // Truncates at once, so the old contents are gone even if a later write fails. A failed open
  // returns before anything is unlinked.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failure(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call wrote nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    // A write may store fewer bytes than asked, hence the loop; one that stores 0 counts as EIO,
    // as retrying it could spin forever.
    if (n <= 0) {
      // Saved first, because close and unlink may overwrite errno.
      const int error = n < 0 ? errno : EIO;
      close(fd);
      unlink(path.c_str());  // no half picture left behind
      return failure(error);
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a delayed write error at close, so success is not certain before it.
  if (close(fd) != 0) {
    const int error = errno;
    unlink(path.c_str());
    return failure(error);
  }
  return {};
}

int shotprobe_main(const std::vector<std::string>& args, ProbeSystem& system, std::ostream& out) {
  const ProbeArgs parsed = parse_probe_args(args);
  switch (parsed.mode) {
    case ProbeMode::screen:
      return run_screen(parsed, system, out);
    case ProbeMode::clipboard:
      return run_clipboard(system, out);
    case ProbeMode::titled_window:
      // Checked before find_target passes the title to utf8_lower.
      if (!is_valid_utf8(parsed.title)) {
        out << probe_error_line("The title to search for is not valid UTF-8 text.") << '\n';
        return kArgumentNotText;
      }
      return run_window(parsed, system, out);
    case ProbeMode::front_window:
      return run_window(parsed, system, out);
  }
  return 0;
}

}  // namespace zm
