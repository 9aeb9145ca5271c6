// A private X connection for one thread of the capture code. The capture, the snip overlay and the
// clipboard owner each talk to the X server on a connection of their own, so that none of them shares
// Xlib state with GTK's connection or with another thread.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace zm {

class X11Display {
 public:
  // Opens the default display ($DISPLAY). Check `ok()`.
  X11Display();
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  bool ok() const { return display_ != nullptr; }
  Display* get() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }

  // The code of the last X error on this connection since the previous call (0 when none). Errors on
  // these connections are recorded here, never reach the process-wide error handler and never end the
  // program.
  int take_error();

  struct Trap;

 private:
  Display* display_;
  std::unique_ptr<Trap> trap_;
};

}  // namespace zm
