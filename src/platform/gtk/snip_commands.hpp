#pragma once

#include "core/command_table.hpp"

namespace zm {

// Adds `start_region_snip`: it runs on the main thread, answers null or an error text, and the snip's
// outcome reaches the page later as "snip-copied".
void add_snip_commands(CommandTable& commands);

}  // namespace zm
