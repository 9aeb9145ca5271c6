// Tests a window grab makes on what it finds: the window's title and the picture it got back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// A window's title as the host uses it: invalid UTF-8 bytes become U+FFFD, and the text is cut to 255
// UTF-16 units, as a title buffer of 256 units holds; a character cut in half becomes U+FFFD.
std::string window_title_text(std::string_view raw);

// True when the title holds nothing but Unicode white space.
bool title_is_blank(std::string_view utf8);

// True when the central half of the picture is one colour (sampled on a grid of at most 63 x 63);
// pictures under 8 pixels on a side never count as blank.
bool looks_blank(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height);

}  // namespace zm
