/*
 * Joins by adding a slash only where folder lacks a trailing one.
 */
#include "core/path_join.hpp"

namespace zm {

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace zm
