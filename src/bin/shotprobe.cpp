// shotprobe: runs the desktop program's capture code once, outside the desktop program, and prints what it
// measured. Usage: shotprobe [output.png [--screen | --clip | title text]].
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "core/capture_probe.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/x11_window_capture.hpp"
#include "platform/x11/x11_windows.hpp"
#include "screengrab.hpp"

namespace zm {
namespace {

// On X11 clipboard data lives in the program that offers it, so a child process that outlives this one
// keeps offering the picture until another program takes the clipboard.
Result<void> offer_from_child(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                              const std::vector<uint8_t>& png);

class X11Probe : public ProbeSystem {
 public:
  Result<ScreenPicture> capture_screen(bool with_png) override {
    auto picture = capture_virtual_screen({}, with_png ? PngWanted::yes : PngWanted::no);
    if (!picture.ok()) return Result<ScreenPicture>::failure(picture.error());
    return std::move(picture.value());
  }

  Result<void> put_on_clipboard(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                const std::vector<uint8_t>& png) override {
    return offer_from_child(rgb, width, height, png);
  }

  ProbeWindow foreground_window() override { return x_.ok() ? zm::foreground_window(x_) : 0; }

  std::vector<ProbeWindow> windows_topmost_first() override {
    if (!x_.ok()) return {};
    const auto windows = zm::windows_topmost_first(x_);
    return {windows.begin(), windows.end()};
  }

  bool is_capturable(ProbeWindow window) override { return x_.ok() && is_capturable_window(x_, window, {}); }

  // Only called for a window that passed is_capturable, so the display is open.
  std::string title(ProbeWindow window) override { return window_title(x_, window); }

  ProbeFrame measure(ProbeWindow window) override {
    ProbeFrame frame;
    const Window outer = outer_window(x_, window);
    XWindowAttributes attributes{};
    if (outer != None && XGetWindowAttributes(x_.get(), outer, &attributes)) {
      frame.width = attributes.width;
      frame.height = attributes.height;
    }
    x_.take_error();
    const WindowInsets insets = frame_insets(x_, window, outer);
    frame.left = insets.left;
    frame.top = insets.top;
    frame.right = insets.right;
    frame.bottom = insets.bottom;
    return frame;
  }

  Result<ProbeShot> capture_window(ProbeWindow window) override {
    auto grab = zm::capture_window(window);
    if (!grab.ok()) return Result<ProbeShot>::failure(grab.error());
    return ProbeShot{std::move(grab.value().png), grab.value().width, grab.value().height};
  }

 private:
  X11Display x_;
};

// Waits until the clipboard has another owner than the one this process set up.
void serve_until_taken() {
  X11Display x;
  if (!x.ok()) return;
  const Atom clipboard = XInternAtom(x.get(), "CLIPBOARD", False);
  const Window ours = XGetSelectionOwner(x.get(), clipboard);
  while (XGetSelectionOwner(x.get(), clipboard) == ours && ours != None) poll(nullptr, 0, 200);
}

Result<void> offer_from_child(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                              const std::vector<uint8_t>& png) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return Result<void>::failure(std::string("The clipboard could not be kept: ") + std::strerror(errno));
  }
  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return Result<void>::failure(std::string("The clipboard could not be kept: ") + std::strerror(error));
  }
  if (child == 0) {
    // Detached from the caller's session and output, so that whoever waits for this program's end
    // (a shell pipe, a test) is not held by the child.
    close(report[0]);
    setsid();
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2 && null >= 0; ++fd) dup2(null, fd);
    const auto offered = put_picture_on_clipboard(rgb, width, height, png);
    const std::string answer = offered ? std::string("ok") : "!" + offered.error();
    const bool sent = write(report[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    close(report[1]);
    if (sent && offered) serve_until_taken();
    _exit(0);
  }
  close(report[1]);
  std::string answer;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(report[0]);
  if (answer == "ok") return {};
  waitpid(child, nullptr, 0);
  if (answer.size() > 1 && answer[0] == '!') return Result<void>::failure(answer.substr(1));
  return Result<void>::failure("That area could not be put on the clipboard.");
}

}  // namespace
}  // namespace zm

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    zm::X11Probe probe;
    const int status = zm::shotprobe_main(args, probe, std::cout);
    std::cout.flush();
    return status;
  } catch (const std::exception& error) {
    std::cout << zm::probe_error_line(error.what()) << std::endl;
    return 1;
  }
}
