#pragma once
#include <string>
#include <string_view>

namespace zm {

// A folder and a name with exactly one slash between them: "/" and "etc" give "/etc", never "//etc".
// An empty folder leaves the name as it is.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace zm
