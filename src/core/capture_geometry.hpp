// Geometry of a frozen screen picture. Positions are physical pixels of the virtual screen (the rectangle that
// holds every monitor, whose origin may be negative on some systems); picture positions count from the
// picture's top-left pixel. Pictures are packed RGB: 3 bytes a pixel, rows from the top, no gaps.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zm {

struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PixelRect&) const = default;
};

// A monitor's whole display area (not its work area) in virtual-screen coordinates.
using MonitorRect = PixelRect;

// A box in picture coordinates; right and bottom are exclusive.
struct PictureBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool operator==(const PictureBox&) const = default;
};

// The grey that fills the parts of the virtual screen that no monitor shows.
inline constexpr uint8_t kUncoveredGrey = 46;

// The parts of a picture that lie inside none of the monitors, as rectangles in picture coordinates that do
// not overlap; none when the monitor list is empty. The server-side mask and the pixel mask both use them.
std::vector<PixelRect> uncovered_rects(int32_t width, int32_t height, int32_t left, int32_t top,
                                       const std::vector<MonitorRect>& monitors);

// Paints every pixel that lies inside none of the monitors dark grey. An empty monitor list masks nothing.
// (left, top) is the virtual-screen position of the picture's first pixel.
void paint_uncovered_areas(std::vector<uint8_t>& rgb, int32_t width, int32_t height, int32_t left, int32_t top,
                           const std::vector<MonitorRect>& monitors);

// Copies the box out of the picture, whole rows at a time. None when the box is empty or does not lie
// inside both the picture's width and height (a box may fit the byte range and still wrap across rows).
std::optional<std::vector<uint8_t>> crop_picture(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                                 const PictureBox& box);

}  // namespace zm
