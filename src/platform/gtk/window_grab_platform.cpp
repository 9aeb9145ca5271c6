/*
 * Supplies the X11 functions behind the window grab: one finds a target outside this program's own
 * windows, one captures a window by its id, and one sends events out.
 */
#include "platform/gtk/window_grab_platform.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/events.hpp"
#include "platform/x11/x11_window_capture.hpp"
#include "platform/x11/x11_windows.hpp"

namespace zm {
namespace {

// The X windows of every top-level window of this program: the main and manual windows, dialogs.
std::vector<Window> own_windows() {
  std::vector<Window> out;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    // A window not yet realized has no GdkWindow, and one on another display backend has no X id;
    // both are skipped.
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(l->data));
    if (window && GDK_IS_X11_WINDOW(window)) out.push_back(gdk_x11_window_get_xid(window));
  }
  // Only the list is ours to free; GTK keeps the widgets.
  g_list_free(all);
  return out;
}

std::optional<GrabTarget> find_target() {
  X11Display x;
  if (!x.ok()) return std::nullopt;
  const Window window = find_grab_target(x, own_windows());
  if (window == None) return std::nullopt;
  return GrabTarget{window, window_title(x, window)};
}

}  // namespace

WindowGrabPlatform x11_window_grab() {
  // Comes first, so contents are being kept before a capture can be asked for.
  keep_window_contents();
  return {find_target, [](uint64_t window) { return capture_window(static_cast<Window>(window)); },
          [](std::string_view name, std::string payload) { emit_event(name, std::move(payload)); }};
}

}  // namespace zm
