#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/app_config.hpp"
#include "core/dispatcher.hpp"

namespace zm {

// One window of the program: a GtkWindow holding a WebKitWebView that shows one of our pages,
// with the host's script object injected, commands routed to the dispatcher and every way off
// our own pages refused. The program ends when the last window has closed.

// What a window's page may do to the program itself. The commands "updater:…" and "process:…" go to
// `dispatcher`; a window without one is refused them.
struct ProgramControl {
  Dispatcher* dispatcher = nullptr;
  bool can_update = false;
  bool can_relaunch = false;
};

struct WindowOptions {
  WindowConfig config;
  std::string extra_script;  // a further document-start script (end-to-end tests only)
  ProgramControl control = {};
  std::function<void(GtkWindow*)> before_show = {};  // places the window, attaches handlers
};

void open_web_window(WebKitWebContext* context, Dispatcher& dispatcher, const WindowOptions& options);

// Delivers one host event to one web view.
void send_event_to_view(WebKitWebView* view, const std::string& name, const std::string& payload_json);

// Delivers one host event to every open web view.
void send_event_to_all_views(const std::string& name, const std::string& payload_json);

// Delivers an event to the views whose page listens for it; when none does yet, keeps each
// payload, in order, until a page starts listening.
void send_event_when_heard(const std::string& name, const std::string& payload_json);

// Unminimises, shows and focuses the window of that label; false when there is none.
bool bring_window_forward(const std::string& label);

}  // namespace zm
