#pragma once
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace zm {

// Replaces the file at `path` with `bytes` so that a failure at any point leaves the previous
// file whole: a temporary file in the same folder is written, flushed and renamed over the
// target. A link is followed to its real target, which keeps its permissions. A failure carries
// the system's description.
Result<void> replace_file(const std::string& path, std::string_view bytes);

}  // namespace zm
