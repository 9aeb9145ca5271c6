// The bulk-transfer baseline: a bare WebKitGTK window whose page fetches N bytes from a custom
// URI scheme served from memory (the platform's fastest way into a page) and turns them into
// bytes. Prints the page's own measurement in milliseconds.
//   bench_scheme_get <bytes>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Set by main before the GTK loop starts, then read by serve on each request.
size_t g_size = 0;

void serve(WebKitURISchemeRequest* request, gpointer) {
  // The GBytes takes over this heap string without copying it, and its free function deletes the
  // string when the last reference goes. The stream keeps its own reference, so both local ones
  // can be released below while WebKit still reads.
  auto* body = new std::string(g_size, 'x');
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_size), "application/octet-stream");
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The clock stops once the body is a Uint8Array, so the transfer into page memory counts too. The
// result leaves through the title: ms:12.5:1000 means 12.5 ms for 1000 bytes.
const char* kPage =
    "<!DOCTYPE html><script>"
    "addEventListener('load', async () => {"
    "  const t0 = performance.now();"
    "  const bytes = new Uint8Array(await (await fetch('benchget://x/data')).arrayBuffer());"
    "  document.title = 'ms:' + (performance.now() - t0) + ':' + bytes.length;"
    "});</script>";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Text that does not start with a number gives 0, and the page then fetches an empty body.
  g_size = std::strtoull(argv[1], nullptr, 10);
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 1;
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "benchget", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "benchget");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "benchget");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                     const char* title = webkit_web_view_get_title(v);
                     // A null title or one without the prefix is passed over and the loop keeps
                     // running; for ms:12.5:1000 the line printed is 12.5:1000.
                     if (!title || std::string(title).rfind("ms:", 0) != 0) return;
                     std::puts(title + 3);
                     std::fflush(stdout);
                     gtk_main_quit();
                   }),
                   nullptr);
  // The base address has the scheme and host that the page fetches from; the page itself comes
  // from kPage, not from serve.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "benchget://x/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
