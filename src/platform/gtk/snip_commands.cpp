/*
 * Registers the command that starts a region snip and gives the snip two callbacks, one for log
 * lines and one that sends its outcome out as JSON text.
 */
#include "platform/gtk/snip_commands.hpp"

#include <nlohmann/json.hpp>

#include "core/diagnostic_log.hpp"
#include "platform/events.hpp"
#include "region_snip.hpp"

namespace zm {

void add_snip_commands(CommandTable& commands) {
  commands.add({"start_region_snip", {}, Runs::main_thread, [](const Args&) {
                  // Static, so it outlives this call: the outcome arrives after the answer.
                  static const SnipHost host{
                      [](std::string_view line) { snip_log(line); },
                      [](const std::string& payload) { emit_event("snip-copied", nlohmann::json(payload).dump()); }};
                  const auto started = start_region_snip(host);
                  return started ? Reply::null() : Reply::error(started.error());
                }});
}

}  // namespace zm
