// The baselines of the host benchmarks: a bare WebKitGTK window loading an empty page.
//   bench_bare_view                     ends as soon as the page has loaded (start-up, bench/host.mjs)
//   bench_bare_view --on-f1 URI TITLE   stays; F1 in its window opens a second window, TITLE, 980 x 860, whose
//                                       new web view loads URI (the manual, bench/manual-open.mjs)
// Prints "ready" once the empty page has loaded.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

struct SecondWindow {
  const char* uri = nullptr;
  const char* title = nullptr;
};

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  if (event->keyval != GDK_KEY_F1) return FALSE;
  const auto* second = static_cast<const SecondWindow*>(data);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), second->title);
  gtk_window_set_default_size(GTK_WINDOW(window), 980, 860);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), second->uri);
  gtk_widget_show_all(window);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 1;
  static SecondWindow second;
  const bool stays = argc == 4 && std::strcmp(argv[1], "--on-f1") == 0;
  if (stays) second = {argv[2], argv[3]};
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare view");
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer stay) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     std::puts("ready");
                     std::fflush(stdout);
                     if (!stay) gtk_main_quit();
                   }),
                   stays ? &second : nullptr);
  if (stays) {
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), &second);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  }
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!DOCTYPE html><title>empty</title>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
