/*
 * Boxes the job on the heap and runs it once from GLib's main loop, at default rather than idle
 * priority. The destroy callback frees it even after a throw.
 */
#include "platform/main_thread.hpp"

#include <glib.h>

#include "platform/gtk/boundary.hpp"

namespace zm {

void post_to_main(std::function<void()> job) {
  auto* boxed = new std::function<void()>(std::move(job));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        at_boundary("main loop", [data] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zm
