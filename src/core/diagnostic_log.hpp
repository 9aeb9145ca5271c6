#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace zm {

inline constexpr const char* kLogFileName = "snip-log.txt";

// What stays of the earlier log before a new line is added: all of it up to 40000 bytes,
// otherwise its last 10000 bytes, the cut moved forward to a character boundary.
std::string_view trimmed_log(std::string_view text);

// Adds one line to the log in `folder`: read, trim, rewrite, all under one process-wide lock.
// Never fails towards the caller.
void append_log_line(const std::filesystem::path& folder, std::string_view line);

// The diagnostic log of this process, in the data folder. Without a data folder of our own the line
// goes to the standard error stream with the reason.
void snip_log(std::string_view line);
Result<std::filesystem::path> snip_log_path();

}  // namespace zm
