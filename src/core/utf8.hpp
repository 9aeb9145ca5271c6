#pragma once
#include <string>
#include <string_view>

namespace zm {

// Length of the valid sequence that starts at text[i], or 0 when none does.
size_t utf8_sequence_length(std::string_view text, size_t i);

bool is_valid_utf8(std::string_view text);

// Invalid sequences become U+FFFD, one per maximal invalid subpart.
std::string utf8_lossy(std::string_view bytes);

// The first character boundary at or after `pos` (a byte that is not a continuation byte).
size_t utf8_boundary_at_or_after(std::string_view text, size_t pos);

// Full Unicode lower-casing (a final capital sigma becomes the final form).
std::string utf8_lower(std::string_view text);

}  // namespace zm
