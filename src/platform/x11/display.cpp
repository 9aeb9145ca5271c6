#include "platform/x11/display.hpp"

#include <map>
#include <mutex>
#include <utility>

namespace zm {

namespace {

// Recursive: a connection is closed under the lock, and closing may report an error on the same thread.
std::recursive_mutex registry_lock;
std::map<Display*, int> last_errors;  // the connections opened here, with their last error code
XErrorHandler previous_handler = nullptr;
bool handler_installed = false;

// Xlib's error handler is process-wide: errors on our connections are kept for their owner to read;
// every other connection's errors go on to the handler that was in place before (GTK's, for example).
int on_x_error(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(registry_lock);
    auto it = last_errors.find(display);
    if (it != last_errors.end()) {
      it->second = event->error_code;
      return 0;
    }
  }
  return previous_handler ? previous_handler(display, event) : 0;
}

}  // namespace

X11Display::X11Display() : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  std::lock_guard lock(registry_lock);
  last_errors[display_] = 0;
  if (!handler_installed) {
    previous_handler = XSetErrorHandler(on_x_error);
    handler_installed = true;
  }
}

X11Display::~X11Display() {
  if (!display_) return;
  std::lock_guard lock(registry_lock);  // so that no new connection at the same address registers meanwhile
  XCloseDisplay(display_);
  last_errors.erase(display_);
}

int X11Display::take_error() {
  XSync(display_, False);
  std::lock_guard lock(registry_lock);
  return std::exchange(last_errors[display_], 0);
}

}  // namespace zm
