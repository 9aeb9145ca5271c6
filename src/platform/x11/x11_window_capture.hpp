// Capturing one window of another program on X11, for the desktop program and shotprobe.
#pragma once

#include <X11/Xlib.h>

#include "core/grab_picture.hpp"
#include "core/result.hpp"

namespace zm {

// Has the X server keep the content of every top-level window off screen as well (Composite, automatic
// redirection), so that a grab reads the parts another window covers. Lasts while the process runs.
void keep_window_contents();

// The window's visible frame, trimmed of invisible borders and scaled to at most 2000 pixels on its longer
// side, as a PNG; or the text that says why not. Opens a connection of its own: callable from any thread.
// A window program that hangs and a window that refuses capture have no counterpart on X11 and are not
// tested for (the nearest, _NET_WM_PING, tells only that a program answers the window manager).
Result<GrabPicture> capture_window(Window window);

}  // namespace zm
