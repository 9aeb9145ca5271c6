/*
 * Looks variables up in the process environment, telling an unset one from an empty one.
 */
#include "core/environment.hpp"

#include <cstdlib>

namespace zm {

EnvLookup process_env() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

}  // namespace zm
