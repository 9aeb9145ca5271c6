#include "platform/gtk/app.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>

#include "core/app_config.hpp"
#include "core/data_folder.hpp"
#include "core/diagnostic_log.hpp"
#include "core/dispatcher.hpp"
#include "core/file_commands.hpp"
#include "core/file_dialogs.hpp"
#include "core/file_text.hpp"
#include "core/host_state.hpp"
#include "core/monitor_log.hpp"
#include "core/snip_key_commands.hpp"
#include "core/snip_note.hpp"
#include "core/startup_file.hpp"
#include "platform/events.hpp"
#include "platform/gtk/gtk_file_dialogs.hpp"
#include "platform/gtk/help_window.hpp"
#include "platform/gtk/page_fonts.hpp"
#include "platform/gtk/page_scheme.hpp"
#include "platform/gtk/program_control.hpp"
#include "platform/gtk/second_instance.hpp"
#include "platform/gtk/snip_commands.hpp"
#include "platform/gtk/snip_key_service.hpp"
#include "platform/gtk/web_window.hpp"
#include "platform/gtk/window_grab_platform.hpp"
#include "platform/x11/clipboard.hpp"
#include "platform/main_thread.hpp"
#include "screengrab.hpp"

namespace zm {
namespace {

// End-to-end tests only: a script file run in our pages at document start, beside the host's
// script object and under the same content security policy. It opens no port and changes
// nothing else; whoever can set this variable can already run programs as the user.
std::string test_script() {
  const char* file = std::getenv("ZENTREL_TEST_SCRIPT");
  if (!file || !*file) return {};
  return read_file_text(file);
}

// The monitors as the capture sees them, with GTK's scale, which on X11 is one for the whole screen.
std::vector<MonitorInfo> monitors() {
  return list_monitors(gdk_window_get_scale_factor(gdk_get_default_root_window()));
}

void log_line(std::string_view line) { snip_log(line); }

// The setup step: runs once on the main thread after the main window exists.
void setup_app(HostState& state, const std::optional<std::string>& startup) {
  state.startup_file.set(startup);
  state.grab_slot.set(std::nullopt);
  state.key_problem.set(std::nullopt);
  state.key_state.set({});
  for (const auto& line : monitor_log_lines(monitors())) snip_log(line);
  install_default_snip_key(state, snip_key_service(), log_line);
}

WebKitWebContext* make_web_context() {
  const auto storage = web_storage_paths(process_env(), app_config().identifier);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", storage.data.c_str(), "base-cache-directory", storage.cache.c_str(), nullptr);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  g_object_unref(data);
  register_page_scheme(context);
  return context;
}

}  // namespace

void emit_event(std::string_view name, std::string json_payload) {
  post_to_main([name = std::string(name), payload = std::move(json_payload)] {
    send_event_to_all_views(name, payload);
  });
}

int app_main(int argc, char** argv) {
  const std::vector<std::string> command_line(argv, argv + argc);  // before GTK takes its options out
  const auto startup = startup_path(command_line);
  if (hand_over_to_running_copy(argc, argv)) return 0;
  prepare_page_files();

  use_page_font_aliases();

  // X11 throughout: the screen and key services need it (XWayland on Wayland).
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "Zentrel Markup failed to start: cannot open the display\n");
    return 1;
  }

  // The icon that the desktop entry installs; without it the window manager's default shows.
  gtk_window_set_default_icon_name("zentrel-markup");

  static HostState state;
  CommandTable commands;
  add_file_commands(commands, state);
  static GtkFileDialogs dialogs;
  add_file_dialog_commands(commands, dialogs, post_to_main);
  add_snip_commands(commands);
  add_snip_key_commands(commands, state, snip_key_service(), log_line);
  add_window_grab_commands(commands, state, x11_window_grab());
  add_snip_note_command(commands, log_line);
  static PageWindowMaker windows;
  add_help_command(commands, windows);
  Dispatcher dispatcher(commands, post_to_main);

  // A save still running is let finish; a worker stuck in a file system that never answers does not
  // keep the process alive.
  const auto finish_work = [&dispatcher] {
    hand_clipboard_to_manager();
    dispatcher.finish_running_commands(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    std::fflush(nullptr);
  };
  const ProgramControl control = make_program_control(command_line, finish_work);

  WebKitWebContext* context = make_web_context();
  windows = {context, &dispatcher};
  open_web_window(context, dispatcher, {app_config().main_window, test_script(), control});
  setup_app(state, startup);
  gtk_main();
  // The last window has closed.
  finish_work();
  g_object_unref(context);
  std::_Exit(0);
}

}  // namespace zm
