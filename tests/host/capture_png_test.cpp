/*
 * Checks the PNG encoder by reading its output back with libpng and comparing pixels, size and
 * header bytes, then checks that unusable input is answered with an error.
 */
#include <gtest/gtest.h>

#include <png.h>

#include "core/png_encode.hpp"

using namespace zm;

namespace {

// Reads a PNG back with libpng's own simplified reader.
std::vector<uint8_t> decode_png_rgb(const std::vector<uint8_t>& file, png_image& image) {
  // The version must be set before libpng will read. A failure gives an empty vector, which cannot
  // equal the non-empty pictures compared here.
  image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

}  // namespace

TEST(PngEncode, DecodesToTheSamePixels) {
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {64, 33}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31 + i / 7);
    const auto png = encode_png(rgb, w, h);
    ASSERT_TRUE(png.ok()) << png.error();
    png_image image;
    EXPECT_EQ(decode_png_rgb(png.value(), image), rgb);
    EXPECT_EQ(image.width, static_cast<png_uint_32>(w));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(h));
    // Signature, chunk length and type, width, height and bit depth take 8 + 8 + 4 + 4 + 1 = 25
    // bytes, so the colour type is at 25 and the interlace method at 28.
    EXPECT_EQ(png.value()[25], 2) << "colour type RGB, no alpha";
    EXPECT_EQ(png.value()[28], 0) << "not interlaced";
  }
}

TEST(PngEncode, RefusesPicturesItCannotHold) {
  EXPECT_FALSE(encode_png({}, 0, 5).ok());
  // A 2 by 2 picture needs 12 bytes, one more than it gets.
  EXPECT_FALSE(encode_png(std::vector<uint8_t>(11), 2, 2).ok());
  // libpng's own limit on a side: its refusal arrives as text, not as a crash.
  const auto huge = encode_png(std::vector<uint8_t>(3u * 2000000), 2000000, 1);
  ASSERT_FALSE(huge.ok());
  EXPECT_FALSE(huge.error().empty());
}
