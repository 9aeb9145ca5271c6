/*
 * Connects the snip key to the page and the host's state. The page's command and the setup step
 * both go through choose_snip_key, log the outcome and store it; the two query commands answer
 * from that stored state without asking the service. A press of the key travels the other way, as
 * an event sent to the page.
 */
#include "core/snip_key_commands.hpp"

namespace zm {
namespace {

std::string problem_or_ok(const std::string& problem) { return problem.empty() ? "ok" : problem; }

// KeyProblem first, KeyState second, never holding both.
void store(HostState& state, const KeyStatus& status) {
  // An empty problem is stored as no value, which grab_problem answers with null instead of a JSON
  // string.
  state.key_problem.set(status.problem.empty() ? std::nullopt : std::optional(status.problem));
  state.key_state.set(status);
}

// Key texts are compared byte for byte, so "Ctrl+Alt+C" from the page must become "ctrl+alt+c" to
// match.
std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void add_snip_key_commands(CommandTable& table, HostState& state, ShortcutService& service, LogLine log) {
  // state and service are captured by reference and must outlive the table's commands; log is
  // copied.
  table.add({"set_grab_hotkey", {{"spec", ArgType::text}}, Runs::main_thread,
             [&state, &service, log](const Args& args) {
               const std::string spec = args.text("spec");
               const KeyStatus status = choose_snip_key(service, ascii_lower(spec));
               log("  rs  | key asked '" + spec + "' -> active '" + status.active + "' " +
                   problem_or_ok(status.problem));
               store(state, status);
               return Reply::json(write_key_state_json(status.active, status.problem));
             }});
  table.add({"grab_key_state", {}, Runs::main_thread, [&state](const Args&) {
               const KeyStatus status = state.key_state.get();
               return Reply::json(write_key_state_json(status.active, status.problem));
             }});
  table.add({"grab_problem", {}, Runs::main_thread, [&state](const Args&) {
               const auto problem = state.key_problem.get();
               return problem ? Reply::json(nlohmann::json(*problem).dump()) : Reply::null();
             }});
}

void install_default_snip_key(HostState& state, ShortcutService& service, const LogLine& log) {
  const KeyStatus status = choose_snip_key(service, "ctrl+alt+c");
  log("=== snip key: active '" + status.active + "' " + problem_or_ok(status.problem));
  store(state, status);
}

void on_snip_key(bool pressed, const LogLine& log, const SendEvent& send) {
  if (!pressed) return;
  log("  rs  | snip key pressed");
  send("snip-hotkey", "null");
}

}  // namespace zm
