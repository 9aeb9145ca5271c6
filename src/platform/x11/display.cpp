#include "platform/x11/display.hpp"

// Xlib's error handler is one for the whole process, and GTK swaps it in and out for its own traps, so
// errors on our connections are caught per connection instead: an asynchronous handler of the connection
// sees every error before the process-wide handler would, and keeps it for the connection's owner.
#include <X11/Xlibint.h>

#include <utility>

namespace zm {

struct X11Display::Trap {
  _XAsyncHandler handler{};
  int last_error = 0;
};

namespace {

Bool keep_error(Display*, xReply* reply, char*, int, XPointer data) {
  if (reply->generic.type != X_Error) return False;
  reinterpret_cast<X11Display::Trap*>(data)->last_error = reinterpret_cast<xError*>(reply)->errorCode;
  return True;
}

}  // namespace

X11Display::X11Display() : display_(XOpenDisplay(nullptr)), trap_(std::make_unique<Trap>()) {
  if (!display_) return;
  // Xlib's own handlers for one request are put in front of ours while that request waits, so they still
  // see the errors meant for them.
  LockDisplay(display_);
  trap_->handler.next = display_->async_handlers;
  trap_->handler.handler = keep_error;
  trap_->handler.data = reinterpret_cast<XPointer>(trap_.get());
  display_->async_handlers = &trap_->handler;
  UnlockDisplay(display_);
}

X11Display::~X11Display() {
  if (!display_) return;
  XSync(display_, False);
  LockDisplay(display_);
  DeqAsyncHandler(display_, &trap_->handler);
  UnlockDisplay(display_);
  XCloseDisplay(display_);
}

int X11Display::take_error() {
  XSync(display_, False);
  return std::exchange(trap_->last_error, 0);
}

}  // namespace zm
