// The top-level windows of the X screen as a window grab sees them: their order, titles, states and
// frames, read from the window manager's properties (EWMH) where one runs, from the window tree where none
// does. Window handles are X window ids: the client windows programs made, not the frames around them.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "core/window_frame.hpp"
#include "platform/x11/display.hpp"

namespace zm {

// The title, at most 255 UTF-16 units (see window_title_text); empty when it has none.
std::string window_title(X11Display& x, Window window);

// Minimised: hidden or iconic as the window manager records it.
bool is_minimised(X11Display& x, Window window);

// True only for a window of another program that a user would call a window: it exists, is shown, is not
// minimised, is not a tool window (a panel, menu, tooltip or other utility, or one that bypasses the
// window manager) and has a title that is not blank. Windows in `excluded` never are. There is no
// counterpart here of a window the system keeps hidden while it seems shown.
bool is_capturable_window(X11Display& x, Window window, const std::vector<Window>& excluded);

// The window in front: the window manager's active window, or without one the window with the focus.
Window foreground_window(X11Display& x);

// Top-level windows, topmost first.
std::vector<Window> windows_topmost_first(X11Display& x);

// The window the grab takes: the foreground one when capturable, else the topmost capturable; 0 for none.
Window find_grab_target(X11Display& x, const std::vector<Window>& excluded);

// The window's ancestor that is a child of the root: the window manager's frame, or the window itself.
Window outer_window(X11Display& x, Window window);

// The border of the outer window around what is seen of the window (its frame extents).
WindowInsets frame_insets(X11Display& x, Window window, Window outer);

}  // namespace zm
