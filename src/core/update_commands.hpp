// The page's way to the updater and to a restart. These commands are not in the main table: only a
// window that may update the program is given them (the manual window is not).
#pragma once
#include <functional>

#include "core/command_table.hpp"
#include "core/updater.hpp"

namespace zm {

// "updater:check" answers {available, version, notes}; "updater:install" answers null once the update
// is in place. Both run as background tasks: they wait on the network.
void add_update_commands(CommandTable& table, Updater& updater);

// Starts the program anew in place of this process; returns only when it cannot, with the reason.
using Relaunch = std::function<std::string()>;

// "process:relaunch" answers only when the relaunch fails.
void add_relaunch_command(CommandTable& table, Relaunch relaunch);

}  // namespace zm
