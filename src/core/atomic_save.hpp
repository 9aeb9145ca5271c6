#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// Replaces the file at `path` with `bytes` so that a failure at any point leaves the previous
// file whole: a temporary file in the same folder is written, flushed and renamed over the
// target. A link is followed to its real target, which keeps its permissions. Answers the
// system's description of a failure.
std::optional<std::string> replace_file(const std::string& path, std::string_view bytes);

}  // namespace zm
