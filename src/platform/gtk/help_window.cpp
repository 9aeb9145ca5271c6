/*
 * Runs the open_help command for a single manual window and remembers where the user leaves it. A
 * window that is already open is brought forward; otherwise the stored place is read, fitted to
 * the present monitors and applied in before_show. From then on each configure event writes
 * position and size back, so the next opening starts from the last one. Reading and writing
 * convert in opposite directions and must be changed together.
 */
#include "platform/gtk/help_window.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/app_config.hpp"
#include "core/atomic_save.hpp"
#include "core/diagnostic_log.hpp"
#include "core/file_text.hpp"
#include "core/help_window.hpp"
#include "platform/gtk/boundary.hpp"
#include "platform/gtk/web_window.hpp"

namespace zm {
namespace {

// GTK places and sizes windows in logical pixels; the file keeps physical ones.
std::vector<ScreenRect> monitor_rects() {
  std::vector<ScreenRect> out;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* m = gdk_display_get_monitor(display, i);
    GdkRectangle g;
    gdk_monitor_get_geometry(m, &g);
    const int s = gdk_monitor_get_scale_factor(m);
    // Position and size are both scaled: a 1920 by 1080 monitor at x 1920 with scale 2 is listed
    // at x 3840 as 3840 by 2160.
    out.push_back({g.x * s, g.y * s, g.width * s, g.height * s});
  }
  return out;
}

void place_window(GtkWindow* window, const HelpGeom& remembered) {
  const HelpGeom g = onto_a_monitor(remembered, monitor_rects());
  const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  // Positions can be negative on a monitor left of or above the origin. Rounding down treats both
  // signs alike: -101 at scale 2 gives -51, where a plain cast would give -50.
  gtk_window_move(window, static_cast<int>(std::floor(g.x / scale)), static_cast<int>(std::floor(g.y / scale)));
  // One physical pixel at scale 2 would truncate to 0, so each side is kept at 1 or more.
  gtk_window_set_default_size(window, std::max(1, static_cast<int>(g.w / scale)), std::max(1, static_cast<int>(g.h / scale)));
}

void save_help_geometry(GtkWindow* window) {
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &w, &h);
  // An empty size is not stored, which keeps the earlier place and the unsigned casts below in
  // range.
  if (w <= 0 || h <= 0) return;
  const int s = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  const auto path = help_window_state_path();
  if (!path) return;
  // The reverse of place_window: x 100 and width 800 at scale 2 are stored as 200 and 1600.
  const HelpGeom geom{x * s, y * s, static_cast<uint32_t>(w * s), static_cast<uint32_t>(h * s)};
  (void)replace_file(path.value().string(), help_geom_json(geom));  // a failed write keeps the last place
}

// GTK reports moves and resizes alike as configure events.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer) {
  at_boundary("manual window place", [&] { save_help_geometry(GTK_WINDOW(widget)); });
  // FALSE lets GTK go on with its own handling of the event.
  return FALSE;
}

std::optional<HelpGeom> remembered_geometry() {
  const auto path = help_window_state_path();
  if (!path) return std::nullopt;
  return parse_help_geom(read_file_text(path.value()));
}

Reply open_help(const PageWindowMaker& maker) {
  const WindowConfig& config = app_config().help_window;
  if (bring_window_forward(config.label)) return Reply::null();
  snip_log("  rs  | opening the manual window");
  const auto geom = remembered_geometry();
  try {
    // The end-to-end tests' script belongs to the main page only, and so does the right to update
    // or restart the program.
    open_web_window(maker.context, *maker.dispatcher,
                    {.config = config, .extra_script = {}, .control = {}, .before_show = [geom](GtkWindow* window) {
                       if (geom) place_window(window, *geom);
                       g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
                     }});
  } catch (const std::exception& e) {
    snip_log(std::string("  ERR | manual: ") + e.what());
    return Reply::error(std::string("The manual could not be opened: ") + e.what());
  }
  snip_log("  rs  | manual window opened");
  return Reply::null();
}

}  // namespace

void add_help_command(CommandTable& table, const PageWindowMaker& maker) {
  // The maker is captured by reference because app_main fills in its pointers after registering
  // the commands; a copy would keep the nulls. It must therefore outlive the table.
  table.add({"open_help", {}, Runs::main_thread, [&maker](const Args&) { return open_help(maker); }});
}

}  // namespace zm
