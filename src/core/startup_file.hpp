#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zm {

// The start-up file: the first argument after the program's own path, unchanged, when it names an
// existing regular file (links followed; a folder or a named pipe does not count). Further arguments are ignored.
std::optional<std::string> startup_path(const std::vector<std::string>& argv);

}  // namespace zm
