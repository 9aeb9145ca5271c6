/*
 * Claims the single-copy socket at start, and either leaves this run's first argument with the
 * copy that holds it or begins to listen there. In the running copy the main loop calls
 * `on_hand_over` for a waiting connection: the message is read, decoded, and turned into a raised
 * window and, when it names a readable file, an "open-file" event. A failed hand-over does not
 * stop the program.
 */
#include "platform/gtk/second_instance.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <exception>
#include <variant>

#include "core/app_config.hpp"
#include "core/data_folder.hpp"
#include "core/diagnostic_log.hpp"
#include "core/hand_over.hpp"
#include "core/opened_file.hpp"
#include "platform/gtk/web_window.hpp"
#include "platform/single_copy.hpp"

namespace zm {
namespace {

std::string working_folder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Only the first argument is used, so only it travels; a path too long to travel is dropped
// and the hand-over still brings the running copy forward.
std::string message_of(int argc, char** argv) {
  HandOver message{{argc > 0 ? argv[0] : ""}, working_folder()};
  if (argc > 1) message.args.emplace_back(argv[1]);
  if (auto bytes = encode_hand_over(message)) return bytes.value();
  // Too long to encode: only the program name is kept, and the folder goes too, since it may be
  // the long part.
  message.args.resize(1);
  message.working_folder.clear();
  auto bytes = encode_hand_over(message);
  return bytes ? bytes.value() : "";
}

void on_second_instance(const HandOver& message) {
  // Raised before the file is looked at, so a hand-over without a usable file still shows the
  // window.
  bring_window_forward(app_config().main_window.label);
  const auto path = handed_file(message);
  if (!path || !path_exists(*path)) return;
  const auto file = load_file(*path);
  if (!file) return;
  std::string payload;
  write_opened_file_json(file.value(), payload);
  send_event_when_heard("open-file", payload);
}

gboolean on_hand_over(gint listener, GIOCondition, gpointer) {
  // An exception must not unwind into GLib, which calls this from C.
  try {
    auto bytes = take_hand_over(listener, kMaxHandOverBytes);
    if (!bytes) {
      snip_log("  ERR | hand-over: " + bytes.error());
      // Keeps the watch: removing it after one bad message would leave later copies unheard.
      return G_SOURCE_CONTINUE;
    }
    const auto message = decode_hand_over(bytes.value());
    if (!message) {
      snip_log("  ERR | hand-over: " + message.error());
      return G_SOURCE_CONTINUE;
    }
    on_second_instance(message.value());
  } catch (const std::exception& e) {
    snip_log(std::string("  ERR | hand-over: ") + e.what());
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool hand_over_to_running_copy(int argc, char** argv) {
  const auto storage = web_storage_paths(process_env(), app_config().identifier).data;
  const SingleCopy copy = claim_single_copy(single_copy_key(app_config().identifier, storage), message_of(argc, argv));
  if (copy.handed_over) return true;
  if (copy.listener < 0) {
    snip_log("  ERR | single copy: no socket at " + copy.address + "; running without the guard");
    return false;
  }
  snip_log("=== single copy: " + copy.address);
  g_unix_fd_add(copy.listener, G_IO_IN, on_hand_over, nullptr);
  return false;
}

}  // namespace zm
