#pragma once
#include <functional>
#include <optional>
#include <string>

namespace zm {

// Reads one environment variable; tests pass their own table instead of the process's.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

EnvLookup process_env();

}  // namespace zm
