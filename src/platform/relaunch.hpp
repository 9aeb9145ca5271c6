#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zm {

// The file this process runs from, read before anything could replace it; none when it is unknown
// or already gone.
std::optional<std::string> running_program_file();

// Replaces this process with a new run of `program` with `args`, so no second copy ever meets this
// one; returns only when that fails, with the reason.
std::string relaunch_program(const std::string& program, const std::vector<std::string>& args);

}  // namespace zm
