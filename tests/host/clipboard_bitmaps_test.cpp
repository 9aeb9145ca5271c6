/*
 * Checks the bytes of the bitmap forms put on the clipboard: a 32-bit form with a 124-byte header,
 * a 24-bit form with a 40-byte header, and a BMP file that puts 14 bytes in front of the latter.
 * The three layout tests run over the same small pictures and share expect_dib, which reads the
 * header and then compares each pixel with the RGB source. The last test covers the check that
 * turns down unusable sizes.
 */
#include <gtest/gtest.h>

#include "core/clipboard_bitmaps.hpp"

using namespace zm;

namespace {

// Reads little-endian. The top byte is cast before the shift because a uint8_t promotes to int,
// and a value of 0x80 or more shifted by 24 would reach the sign bit.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct Picture {
  const char* name;
  int32_t width, height;
  std::vector<uint8_t> rgb;
};

// Each pixel distinct, rows distinguishable, so that row order and channel order both show.
Picture patterned(const char* name, int32_t width, int32_t height) {
  Picture p{name, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  // The values wrap at 256, but 13 is odd, so they repeat only after 256 bytes. The largest
  // patterned picture has 8 * 8 * 3 = 192, hence no two of its bytes are equal and a misplaced one
  // shows.
  for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<uint8_t>(i * 13 + 5);
  return p;
}

std::vector<Picture> pictures() {
  return {
      {"1x1", 1, 1, {0x11, 0x22, 0x33}},
      patterned("8 wide: rows need no padding", 8, 8),
      patterned("9 wide: 27 bytes padded to 28", 9, 2),
      patterned("odd sides", 3, 5),
      // Pure black and pure white must come out opaque: nothing in the picture is transparent.
      {"black and white, 2x1", 2, 1, {0, 0, 0, 255, 255, 255}},
  };
}

const uint8_t* source_pixel(const Picture& p, int32_t x, int32_t y) {
  return p.rgb.data() + (static_cast<size_t>(y) * p.width + x) * 3;
}

// The shared header fields and then every pixel at its bottom-up place.
void expect_dib(const std::vector<uint8_t>& dib, size_t base, const Picture& p, uint32_t header, uint16_t bits,
                uint32_t compression, uint32_t stride) {
  // Offsets count from base, which is 0 for a bare block and 14 inside a BMP file.
  EXPECT_EQ(u32(dib, base + 0), header);
  EXPECT_EQ(static_cast<int32_t>(u32(dib, base + 4)), p.width);
  EXPECT_EQ(static_cast<int32_t>(u32(dib, base + 8)), p.height) << "positive height: rows stored bottom-up";
  EXPECT_EQ(u16(dib, base + 12), 1);
  EXPECT_EQ(u16(dib, base + 14), bits);
  EXPECT_EQ(u32(dib, base + 16), compression);
  EXPECT_EQ(u32(dib, base + 20), stride * p.height);
  for (size_t at = base + 24; at < base + 40; ++at) EXPECT_EQ(dib[at], 0) << "resolution and colour counts";
  // Must be an ASSERT: the loops below index up to this size and would read past a shorter block.
  ASSERT_EQ(dib.size(), base + header + size_t{stride} * p.height);
  const size_t bytes_per_pixel = bits / 8;
  for (int32_t stored = 0; stored < p.height; ++stored) {
    const size_t row = base + header + size_t{stride} * stored;
    for (int32_t x = 0; x < p.width; ++x) {
      // Stored row 0 is the picture's bottom row; with a height of 5 it is compared with source
      // row 4.
      const uint8_t* want = source_pixel(p, x, p.height - 1 - stored);
      const uint8_t* got = dib.data() + row + x * bytes_per_pixel;
      // Stored pixels run blue, green, red, the reverse of the source.
      EXPECT_EQ(got[0], want[2]);
      EXPECT_EQ(got[1], want[1]);
      EXPECT_EQ(got[2], want[0]);
      if (bits == 32) {
        EXPECT_EQ(got[3], 255);
      }
    }
    // A 9 pixel row in 24 bits uses 27 of its 28 bytes, leaving one that must be 0. The 32-bit
    // form has no padding.
    for (size_t pad = p.width * bytes_per_pixel; pad < stride; ++pad) EXPECT_EQ(dib[row + pad], 0);
  }
}

}  // namespace

TEST(ClipboardBitmaps, V5FormLayout) {
  for (const auto& p : pictures()) {
    SCOPED_TRACE(p.name);
    const auto dib = dib_v5_bytes(p.rgb, p.width, p.height);
    expect_dib(dib, 0, p, 124, 32, 3, static_cast<uint32_t>(p.width) * 4);
    // The masks for red, green, blue and alpha apply to the pixel read as a little-endian number,
    // so 0x00FF0000 selects the third byte, where expect_dib finds red.
    EXPECT_EQ(u32(dib, 40), 0x00FF0000u);
    EXPECT_EQ(u32(dib, 44), 0x0000FF00u);
    EXPECT_EQ(u32(dib, 48), 0x000000FFu);
    EXPECT_EQ(u32(dib, 52), 0xFF000000u);
    EXPECT_EQ(u32(dib, 56), 0x73524742u) << "sRGB";
    for (size_t at = 60; at < 124; ++at) EXPECT_EQ(dib[at], 0) << "end points, gammas, intent, profile";
  }
}

TEST(ClipboardBitmaps, TwentyFourBitFormLayout) {
  // Row lengths round up to a multiple of 4: 24 stays 24, 27 becomes 28 and 3 becomes 4.
  EXPECT_EQ(dib24_stride(8), 24u);
  EXPECT_EQ(dib24_stride(9), 28u);
  EXPECT_EQ(dib24_stride(1), 4u);
  for (const auto& p : pictures()) {
    SCOPED_TRACE(p.name);
    expect_dib(dib24_bytes(p.rgb, p.width, p.height), 0, p, 40, 24, 0, dib24_stride(p.width));
  }
}

TEST(ClipboardBitmaps, BmpFileWrapsTheTwentyFourBitForm) {
  for (const auto& p : pictures()) {
    SCOPED_TRACE(p.name);
    const auto file = bmp_file_bytes(p.rgb, p.width, p.height);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(file, 2), file.size());
    EXPECT_EQ(u32(file, 6), 0u);
    EXPECT_EQ(u32(file, 10), 54u) << "pixels right after the two headers";
    expect_dib(file, 14, p, 40, 24, 0, dib24_stride(p.width));
  }
}

TEST(ClipboardBitmaps, ProblemsBeforeAnyBlockIsMade) {
  // Six bytes are two RGB pixels, so 2 x 1 and 1 x 2 both fit, while 2 x 2 would need 12 and is
  // refused.
  const std::vector<uint8_t> six(6);
  EXPECT_EQ(check_clipboard_picture(six, 0, 2).error(), "There is nothing in that area to copy.");
  EXPECT_EQ(check_clipboard_picture(six, 2, -1).error(), "There is nothing in that area to copy.");
  EXPECT_EQ(check_clipboard_picture(six, 2, 2).error(), "That area is outside the screen.");
  EXPECT_TRUE(check_clipboard_picture(six, 2, 1).ok());
  EXPECT_TRUE(check_clipboard_picture(six, 1, 2).ok());
}
