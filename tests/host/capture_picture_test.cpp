#include <gtest/gtest.h>

#include "core/capture_picture.hpp"

using namespace zm;

namespace {

struct LayoutCase {
  const char* name;
  PixelLayout layout;
  std::vector<uint8_t> pixel;  // one screen pixel in memory holding R 0x12, G 0x9A, B 0xF0
  std::vector<uint8_t> rgb;    // what reading it gives
};

}  // namespace

TEST(ScreenPixels, ReadEveryLayout) {
  const std::vector<LayoutCase> cases = {
      {"B, G, R, X in memory", {}, {0xF0, 0x9A, 0x12, 0x00}, {0x12, 0x9A, 0xF0}},
      {"most significant byte first", {0xFF0000, 0xFF00, 0xFF, true}, {0x00, 0x12, 0x9A, 0xF0}, {0x12, 0x9A, 0xF0}},
      {"red and blue swapped", {0xFF, 0xFF00, 0xFF0000, false}, {0x12, 0x9A, 0xF0, 0x00}, {0x12, 0x9A, 0xF0}},
      // 10 bits a channel: R 0x048, G 0x268, B 0x3C0 read back as their top 8 bits.
      {"30-bit depth", {0x3FF00000, 0xFFC00, 0x3FF, false}, {0xC0, 0xA3, 0x89, 0x04}, {0x12, 0x9A, 0xF0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two rows with a gap after each (stride 12 for one pixel) so that a stride mistake shows.
    std::vector<uint8_t> pixels(24, 0xEE);
    std::copy(c.pixel.begin(), c.pixel.end(), pixels.begin());
    std::copy(c.pixel.begin(), c.pixel.end(), pixels.begin() + 12);
    std::vector<uint8_t> rgb(6);
    screen_pixels_to_rgb(pixels.data(), 12, 1, 2, c.layout, rgb.data());
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), c.rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 3, rgb.end()), c.rgb);

    if (c.name == std::string("30-bit depth")) continue;  // 8-bit values do not survive a 10-bit trip exactly
    std::vector<uint8_t> back(4);
    rgb_to_screen_pixels(c.rgb.data(), 1, 1, c.layout, back.data());
    std::vector<uint8_t> again(3);
    screen_pixels_to_rgb(back.data(), 4, 1, 1, c.layout, again.data());
    EXPECT_EQ(again, c.rgb);
  }
}

TEST(ScreenPixels, NarrowChannelsAreWidenedToFullRange) {
  const PixelLayout rgb565{0xF800, 0x07E0, 0x001F, false};
  const std::vector<uint8_t> white = {0xFF, 0xFF, 0x00, 0x00}, black = {0, 0, 0, 0};
  std::vector<uint8_t> rgb(3);
  screen_pixels_to_rgb(white.data(), 4, 1, 1, rgb565, rgb.data());
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 255, 255}));
  screen_pixels_to_rgb(black.data(), 4, 1, 1, rgb565, rgb.data());
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0}));
}
