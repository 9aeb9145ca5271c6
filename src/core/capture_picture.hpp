// The frozen screen and the conversions between the screen's 32-bit pixels and packed RGB
// (3 bytes a pixel, R, G, B, rows from the top, no gaps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zm {

struct ScreenPicture {
  std::vector<uint8_t> png;  // the whole picture as a PNG; empty unless the caller asked for it
  std::vector<uint8_t> rgb;  // exactly width * height * 3 bytes
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;  // virtual-screen position of the first column
  int32_t top = 0;   // and of the first row
};

// Where the channels sit in one 32-bit screen pixel, and the byte order of that word in memory.
struct PixelLayout {
  uint32_t red_mask = 0x00FF0000;
  uint32_t green_mask = 0x0000FF00;
  uint32_t blue_mask = 0x000000FF;
  bool most_significant_byte_first = false;
};

// Screen pixels (rows `stride` bytes apart) to packed RGB. Channels narrower than 8 bits are widened.
void screen_pixels_to_rgb(const uint8_t* pixels, size_t stride, int32_t width, int32_t height,
                          const PixelLayout& layout, uint8_t* rgb);

// Packed RGB to screen pixels (rows width * 4 bytes apart); bits outside the three masks are set.
void rgb_to_screen_pixels(const uint8_t* rgb, int32_t width, int32_t height, const PixelLayout& layout,
                          uint8_t* pixels);

}  // namespace zm
