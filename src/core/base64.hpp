#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// Standard base64 (A-Z a-z 0-9 + /) with "=" padding.
std::string base64_encode(std::string_view bytes);
void base64_encode_append(std::string_view bytes, std::string& out);

// Strict decoding: canonical padding required, no stray bits in the last character, no
// whitespace. Answers nothing for any text that is not canonical base64.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace zm
