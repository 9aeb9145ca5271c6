#pragma once
#include "core/command_table.hpp"
#include "core/host_state.hpp"
#include "core/places.hpp"

namespace zm {

// read_file, path_exists, list_dir, take_startup_file, snip_log_path and save_to_path.
void add_file_commands(CommandTable& table, HostState& state, PlaceSources places = system_place_sources());

}  // namespace zm
