#pragma once

#include "core/window_grab_commands.hpp"

namespace zm {

// The window grab on X11: targets are windows of other programs (every window of this program is left
// out), captured by x11_window_capture. From the call on, the X server keeps window contents off screen.
WindowGrabPlatform x11_window_grab();

}  // namespace zm
