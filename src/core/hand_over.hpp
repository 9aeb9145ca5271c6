#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace zm {

// What a second copy of the program hands to the running one: its command line (its own path
// first) and its working folder. Paths are bytes on Linux, so the message is binary: a magic
// word, the number of texts, then each text as a 32-bit little-endian length and its bytes; the
// working folder is the last text.
struct HandOver {
  std::vector<std::string> args;
  std::string working_folder;
};

// The most one message may carry; a larger one is refused at both ends.
inline constexpr size_t kMaxHandOverBytes = 64 * 1024;

Result<std::string> encode_hand_over(const HandOver& message);
Result<HandOver> decode_hand_over(std::string_view bytes);

// The file the second copy was started with: its first argument, a relative path resolved
// against the second copy's working folder; none when there is no argument, or when a relative
// path comes without an absolute working folder.
std::optional<std::string> handed_file(const HandOver& message);

// Names the single-copy socket: one running copy per application and web storage folder, so
// copies that keep their work apart (another user, another home) do not meet.
std::string single_copy_key(const std::string& identifier, const std::filesystem::path& storage);

}  // namespace zm
