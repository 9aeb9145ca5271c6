/*
 * Creates the X11 key grabs once and, from the main loop, passes their presses and releases to
 * `on_snip_key` with callbacks for logging and events.
 */
#include "platform/gtk/snip_key_service.hpp"

#include <glib-unix.h>

#include "core/diagnostic_log.hpp"
#include "core/snip_key_commands.hpp"
#include "platform/events.hpp"
#include "platform/gtk/boundary.hpp"
#include "platform/x11/x11_key_grabs.hpp"

namespace zm {

ShortcutService& snip_key_service() {
  static X11KeyGrabs* grabs = [] {
    auto* created = new X11KeyGrabs();  // lives as long as the process, like its grabs
    // Without a working connection nothing is watched; callers still get the object, but no press
    // arrives through it.
    if (created->ok()) {
      g_unix_fd_add(
          created->connection_fd(), G_IO_IN,
          [](gint, GIOCondition, gpointer data) -> gboolean {
            at_boundary("snip key", [data] {
              static_cast<X11KeyGrabs*>(data)->read_events([](bool pressed) {
                on_snip_key(
                    pressed, [](std::string_view line) { snip_log(line); },
                    [](std::string_view name, std::string payload) { emit_event(name, std::move(payload)); });
              });
            });
            // The watch must stay: it is set up only once, at creation.
            return G_SOURCE_CONTINUE;
          },
          created);
    }
    return created;
  }();
  return *grabs;
}

}  // namespace zm
