/*
 * Finds the window to capture and describes it, mostly from properties that programs and window
 * managers set. read_property turns a missing property or a vanished window into an empty result,
 * so its callers test for emptiness and not for errors. find_grab_target tries the foreground
 * window and then the stacking order, putting each candidate through is_capturable_window. Where
 * no window manager lists its windows, the input focus and the server's window tree are used
 * instead.
 */
#include "platform/x11/x11_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/window_checks.hpp"

namespace zm {
namespace {

Atom atom(X11Display& x, const char* name) { return XInternAtom(x.get(), name, False); }

// A property's items (8-, 16- or 32-bit, as Xlib hands them: 32-bit ones in longs), empty when missing.
struct Property {
  std::string bytes;
  // Each item fills a whole unsigned long, which is eight bytes on 64-bit Linux, although the
  // property holds 32-bit values.
  std::vector<unsigned long> items;
  Atom type = None;
};

// The length limit counts units of four bytes, so at most 65536 * 4 = 262144 bytes are read and a
// longer value is cut there. A property of another type than the one asked for comes back without
// items.
Property read_property(X11Display& x, Window w, Atom name, Atom type) {
  Property out;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.get(), w, name, 0, 1 << 16, False, type, &actual, &format, &count, &after, &data) !=
          Success ||
      !data) {
    // The window may have closed meanwhile. Its error is cleared here, or the next caller of
    // take_error would see it as its own.
    x.take_error();
    return out;
  }
  out.type = actual;
  if (format == 8) out.bytes.assign(reinterpret_cast<const char*>(data), count);
  if (format == 32) out.items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  XFree(data);
  return out;
}

bool has_atom(const Property& p, Atom a) { return std::find(p.items.begin(), p.items.end(), a) != p.items.end(); }

// Lets foreground_window tell a desktop with no active window from one whose window manager
// publishes nothing.
bool window_manager_lists_windows(X11Display& x) {
  return !read_property(x, x.root(), atom(x, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW).items.empty();
}

// Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: 0xE9 becomes
// 0xC3 0xA9. The loop variable is unsigned because a negative char would pass the test for ASCII.
std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool is_tool_window(X11Display& x, Window w, const XWindowAttributes& attributes) {
  // Such windows, menus and tooltips for example, bypass the window manager.
  if (attributes.override_redirect) return true;
  const Property types = read_property(x, w, atom(x, "_NET_WM_WINDOW_TYPE"), XA_ATOM);
  // The first type the window names decides; a window naming none is an ordinary one.
  if (types.items.empty()) return false;
  const Atom first = types.items.front();
  return first != atom(x, "_NET_WM_WINDOW_TYPE_NORMAL") && first != atom(x, "_NET_WM_WINDOW_TYPE_DIALOG");
}

// Keeps the property's own order: left, right, top, bottom. A missing or short property gives a
// default FrameSides.
FrameSides sides(const Property& p) {
  if (p.items.size() < 4) return {};
  const auto v = [&](size_t i) { return static_cast<int32_t>(static_cast<long>(p.items[i])); };
  return {v(0), v(1), v(2), v(3)};
}

}  // namespace

std::string window_title(X11Display& x, Window window) {
  const Property net = read_property(x, window, atom(x, "_NET_WM_NAME"), atom(x, "UTF8_STRING"));
  if (!net.bytes.empty()) return window_title_text(net.bytes);
  const Property plain = read_property(x, window, XA_WM_NAME, AnyPropertyType);
  // The STRING type means Latin-1 and needs converting; text of other types is passed on as it is.
  if (plain.type == XA_STRING) return window_title_text(latin1_to_utf8(plain.bytes));
  return window_title_text(plain.bytes);
}

// Either sign is enough: the hidden state from the newer desktop conventions, or the older
// WM_STATE, whose first item is the state.
bool is_minimised(X11Display& x, Window window) {
  const Property state = read_property(x, window, atom(x, "_NET_WM_STATE"), XA_ATOM);
  if (has_atom(state, atom(x, "_NET_WM_STATE_HIDDEN"))) return true;
  const Property wm_state = read_property(x, window, atom(x, "WM_STATE"), atom(x, "WM_STATE"));
  return !wm_state.items.empty() && wm_state.items[0] == IconicState;
}

bool is_capturable_window(X11Display& x, Window window, const std::vector<Window>& excluded) {
  // The tests that need no round trip to the server come first.
  if (window == None || std::find(excluded.begin(), excluded.end(), window) != excluded.end()) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x.get(), window, &attributes)) {
    x.take_error();
    return false;
  }
  if (attributes.map_state != IsViewable || is_minimised(x, window)) return false;
  if (is_tool_window(x, window, attributes)) return false;
  return !title_is_blank(window_title(x, window));
}

Window foreground_window(X11Display& x) {
  const Property active = read_property(x, x.root(), atom(x, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
  // The property may hold None; is_capturable_window rejects that, and find_grab_target goes on to
  // the stacking order.
  if (!active.items.empty()) return active.items[0];
  if (window_manager_lists_windows(x)) return None;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x.get(), &focus, &revert);
  // PointerRoot is a special value and not a window, so it must not reach outer_window.
  if (focus == None || focus == PointerRoot) return None;
  // The focus often lies on a window inside the program's own, hence the climb to the outermost
  // one.
  return outer_window(x, focus);
}

std::vector<Window> windows_topmost_first(X11Display& x) {
  std::vector<Window> out;
  const Property stacking = read_property(x, x.root(), atom(x, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
  if (!stacking.items.empty()) {
    // The property lists windows from bottom to top, as XQueryTree does below, so both are
    // reversed: A, B, C becomes C, B, A.
    out.assign(stacking.items.rbegin(), stacking.items.rend());
    return out;
  }
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x.get(), x.root(), &root, &parent, &children, &count) && children) {
    out.assign(std::make_reverse_iterator(children + count), std::make_reverse_iterator(children));
    XFree(children);
  }
  return out;
}

Window find_grab_target(X11Display& x, const std::vector<Window>& excluded) {
  const Window front = foreground_window(x);
  if (is_capturable_window(x, front, excluded)) return front;
  for (Window w : windows_topmost_first(x))
    if (is_capturable_window(x, w, excluded)) return w;
  return None;
}

// Climbs from parent to parent until the next one is the root, which ends at the window manager's
// frame, or at the window itself when it has none. A failed query gives None, and the climb stops
// after 64 steps at the latest.
Window outer_window(X11Display& x, Window window) {
  Window current = window;
  for (int depth = 0; depth < 64; ++depth) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.get(), current, &root, &parent, &children, &count)) {
      x.take_error();
      return None;
    }
    if (children) XFree(children);
    if (parent == root || parent == None) return current;
    current = parent;
  }
  return current;
}

WindowInsets frame_insets(X11Display& x, Window window, Window outer) {
  XWindowAttributes outer_attributes{}, client_attributes{};
  if (!XGetWindowAttributes(x.get(), outer, &outer_attributes) ||
      !XGetWindowAttributes(x.get(), window, &client_attributes)) {
    x.take_error();
    return {};
  }
  // The client's offset inside the outer window: behind a 4 pixel border and a 28 pixel title bar
  // it is 4, 28. Without a separate frame it stays 0, 0.
  int cx = 0, cy = 0;
  Window child = None;
  if (outer != window && !XTranslateCoordinates(x.get(), window, outer, 0, 0, &cx, &cy, &child)) return {};
  // Decorations drawn by a window manager that does not reparent lie outside what can be read.
  const FrameSides decorations =
      outer == window ? FrameSides{} : sides(read_property(x, window, atom(x, "_NET_FRAME_EXTENTS"), XA_CARDINAL));
  // Programs that draw their own frame state here how wide the invisible margin around it is,
  // which holds the shadow.
  const FrameSides shadow = sides(read_property(x, window, atom(x, "_GTK_FRAME_EXTENTS"), XA_CARDINAL));
  return insets_of_frame(outer_attributes.width, outer_attributes.height,
                         {cx, cy, client_attributes.width, client_attributes.height}, decorations, shadow);
}

}  // namespace zm
