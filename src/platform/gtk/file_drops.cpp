#include "platform/gtk/file_drops.hpp"

#include <optional>
#include <string_view>

#include "core/file_drop.hpp"
#include "platform/gtk/boundary.hpp"
#include "platform/gtk/web_window.hpp"

namespace zm {
namespace {

// Freed with its view.
struct DropState {
  WebKitWebView* view;
  DropTracker tracker;
  guint leave_check = 0;
};

constexpr const char* kState = "zm-file-drops";
constexpr const char* kSeen = "zm-drag-seen";  // set on each drag context once it is being followed

DropState* state_of(GtkWidget* view) { return static_cast<DropState*>(g_object_get_data(G_OBJECT(view), kState)); }

bool from_another_program(GdkDragContext* context) { return gtk_drag_get_source_widget(context) == nullptr; }

// The view's record for a drag from another program, now followed (a context that carries no mark
// of ours is a new drag); null for drags that start in the page.
DropState* followed(GtkWidget* view, GdkDragContext* context) {
  DropState* s = state_of(view);
  if (!s || !from_another_program(context)) return nullptr;
  if (!g_object_get_data(G_OBJECT(context), kSeen)) {
    g_object_set_data(G_OBJECT(context), kSeen, s);
    s->tracker.start();
  }
  return s;
}

void send(DropState* s, const std::optional<PageEvent>& event) {
  if (event) send_event_to_view(s->view, event->name, event->payload_json);
}

void cancel_leave_check(DropState* s) {
  if (s->leave_check) g_source_remove(s->leave_check);
  s->leave_check = 0;
}

int physical(GtkWidget* view, int logical) { return logical * gtk_widget_get_scale_factor(view); }

// A move or the release of a drag from another program, at (x, y) in the view.
void at_position(GtkWidget* view, GdkDragContext* context, int x, int y,
                 std::optional<PageEvent> (DropTracker::*report)(int, int)) {
  if (DropState* s = followed(view, context)) {
    cancel_leave_check(s);
    send(s, (s->tracker.*report)(physical(view, x), physical(view, y)));
  }
}

gboolean on_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint, gpointer) {
  at_boundary("drag motion", [&] { at_position(view, context, x, y, &DropTracker::moved); });
  return FALSE;  // the web view follows the drag too
}

gboolean check_leave(gpointer data) {
  auto* s = static_cast<DropState*>(data);
  s->leave_check = 0;
  at_boundary("drag leave", [&] { send(s, s->tracker.left()); });
  return G_SOURCE_REMOVE;
}

// GTK reports leaving just before a release too; the release, if it is one, comes first.
void on_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer) {
  DropState* s = state_of(view);
  if (!s || !from_another_program(context) || s->leave_check) return;
  s->leave_check = g_idle_add(check_leave, s);
}

gboolean on_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint, gpointer) {
  at_boundary("drop", [&] { at_position(view, context, x, y, &DropTracker::dropped); });
  return FALSE;
}

void on_data(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint, gpointer) {
  at_boundary("dragged data", [&] {
    gchar* target = gdk_atom_name(gtk_selection_data_get_target(data));
    const bool uri_list = target && std::string_view(target) == "text/uri-list";
    g_free(target);
    gint length = 0;
    const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
    if (!uri_list || !bytes || length < 0) return;
    DropState* s = followed(view, context);
    if (s) send(s, s->tracker.paths_known(paths_from_uri_list({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)})));
  });
}

void free_state(gpointer data) {
  auto* s = static_cast<DropState*>(data);
  cancel_leave_check(s);
  delete s;
}

}  // namespace

void report_file_drops(WebKitWebView* view) {
  g_object_set_data_full(G_OBJECT(view), kState, new DropState{view, {}, 0}, free_state);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), nullptr);
}

}  // namespace zm
