// The host side of the snip key: its commands, the setup step's registration and the press handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/command_table.hpp"
#include "core/host_state.hpp"
#include "core/snip_key.hpp"

namespace zm {

using LogLine = std::function<void(std::string_view)>;
using SendEvent = std::function<void(std::string_view name, std::string json_payload)>;

// set_grab_hotkey, grab_key_state and grab_problem; all run on the main thread.
void add_snip_key_commands(CommandTable& table, HostState& state, ShortcutService& service, LogLine log);

// The setup step's part: registers "ctrl+alt+c" (or a fallback), logs the key in force and stores it.
void install_default_snip_key(HostState& state, ShortcutService& service, const LogLine& log);

// The handler of every registered combination: a press logs and tells the page; a release does nothing.
void on_snip_key(bool pressed, const LogLine& log, const SendEvent& send);

}  // namespace zm
