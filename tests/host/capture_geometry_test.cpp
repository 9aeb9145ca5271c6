/*
 * Checks masking and cropping of a packed RGB picture, three bytes a pixel, on pictures small
 * enough to compare byte by byte. Both groups of tests start from the same numbered picture:
 * masking changes it in place, so a copy is kept to compare with, while cropping returns a new
 * buffer or nothing. The expected mask comes from a plain point-in-rectangle test for each pixel.
 */
#include <gtest/gtest.h>

#include "core/capture_geometry.hpp"

using namespace zm;

namespace {

// A picture whose every pixel is distinct, so that a crop or a mask that touches the wrong pixel shows.
std::vector<uint8_t> numbered_picture(int32_t width, int32_t height) {
  // Seven is odd, so the byte values repeat only after 256 bytes; the largest picture here, 9 × 3,
  // has 81. Byte 37 wraps from 260 to 4.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + 1);
  return rgb;
}

// Right and bottom edges are exclusive: {4, 0, 3, 2} holds x 4 to 6 and y 0 to 1.
bool inside_any(int32_t x, int32_t y, const std::vector<MonitorRect>& monitors) {
  for (const auto& m : monitors) {
    if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height) return true;
  }
  return false;
}

// left and top are the picture's origin in the monitors' coordinates, negative when a monitor lies
// left of or above the primary one.
struct MaskCase {
  const char* name;
  int32_t left, top, width, height;
  std::vector<MonitorRect> monitors;
};

}  // namespace

TEST(UncoveredAreas, PaintsExactlyThePixelsNoMonitorShows) {
  const std::vector<MaskCase> cases = {
      {"two monitors of different sizes side by side", 0, 0, 7, 4, {{0, 0, 4, 4}, {4, 0, 3, 2}}},
      {"a monitor left of and above the primary one", -3, -1, 7, 4, {{-3, -1, 3, 2}, {0, 0, 4, 3}}},
      {"overlapping (mirrored) monitors and a gap between them", 0, 0, 9, 3, {{0, 0, 3, 3}, {1, 1, 2, 2}, {5, 0, 4, 2}}},
      {"one monitor covering all", 0, 0, 5, 2, {{0, 0, 5, 2}}},
      {"monitors reaching past the picture's edges", 0, 0, 6, 4, {{-2, 1, 4, 5}, {3, -1, 9, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = numbered_picture(c.width, c.height);
    auto rgb = before;
    paint_uncovered_areas(rgb, c.width, c.height, c.left, c.top, c.monitors);
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const size_t at = (static_cast<size_t>(y) * c.width + x) * 3;
        // With origin (-3, -1), pixel (0, 2) is the point (-3, 1), below the first monitor's last
        // row, so it must be grey.
        const bool covered = inside_any(c.left + x, c.top + y, c.monitors);
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(rgb[at + k], covered ? before[at + k] : kUncoveredGrey) << "pixel " << x << "," << y;
        }
      }
    }
  }
}

// An empty list is the exception to the rule above, which would turn the whole picture grey.
TEST(UncoveredAreas, NoMonitorsMeansNoMask) {
  auto rgb = numbered_picture(4, 3);
  const auto before = rgb;
  paint_uncovered_areas(rgb, 4, 3, 0, 0, {});
  EXPECT_EQ(rgb, before);
}

TEST(CropPicture, CopiesTheBoxRowByRow) {
  const auto rgb = numbered_picture(5, 4);
  // The box is left, top, right, bottom with the last two exclusive, so this one is 3 × 2 and
  // starts at picture pixel 2 * 5 + 1 = 11.
  const auto crop = crop_picture(rgb, 5, 4, {1, 2, 4, 4});
  ASSERT_TRUE(crop);
  ASSERT_EQ(crop->size(), 3u * 2 * 3);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ((*crop)[(y * 3 + x) * 3 + k], rgb[((2 + y) * 5 + 1 + x) * 3 + k]);
      }
    }
  }
  EXPECT_EQ(crop_picture(rgb, 5, 4, {0, 0, 5, 4}), rgb);
}

TEST(CropPicture, RefusesBoxesOutsideThePicture) {
  const auto rgb = numbered_picture(5, 4);
  // The first box ends at byte 35 of 60, so a check of the buffer's length alone would let it
  // through and take pixels from the next row.
  const std::vector<std::pair<const char*, PictureBox>> cases = {
      {"wider than the picture though inside its bytes", {3, 0, 7, 2}},
      {"below the picture", {0, 3, 2, 5}},
      {"left of the picture", {-1, 0, 2, 2}},
      {"above the picture", {0, -1, 2, 2}},
      {"empty", {2, 2, 2, 3}},
      {"backwards", {3, 3, 1, 1}},
  };
  for (const auto& [name, box] : cases) {
    EXPECT_FALSE(crop_picture(rgb, 5, 4, box)) << name;
  }
  // The box needs just 3 of the 10 bytes, yet a 5 × 4 picture must have 60.
  EXPECT_FALSE(crop_picture(std::vector<uint8_t>(10), 5, 4, {0, 0, 1, 1})) << "picture shorter than its size";
}
