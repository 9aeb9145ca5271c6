#pragma once
#include <string>
#include <string_view>

namespace zm {

// Sends a named event ("snip-copied", "open-file", …) with a JSON payload to every open web view.
// Callable from any thread; delivered from the main loop. Events no page listens for are dropped.
void emit_event(std::string_view name, std::string json_payload);

}  // namespace zm
