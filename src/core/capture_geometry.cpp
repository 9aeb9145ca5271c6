/*
 * Greys out the parts of a packed RGB picture that no monitor covers, and cuts boxes out of such a
 * picture. Both functions compare the buffer with width * height * 3 before they touch a pixel, so
 * their loops carry no bounds checks. Painting works in place and returns silently on unusable
 * input; cropping leaves its source alone and answers nullopt.
 */
#include "core/capture_geometry.hpp"

#include <algorithm>
#include <cstring>

namespace zm {

namespace {

// The columns [from, to) of one virtual-screen row that a monitor covers, clipped to the picture.
struct Span {
  int64_t from;
  int64_t to;
};

}  // namespace

void paint_uncovered_areas(std::vector<uint8_t>& rgb, int32_t width, int32_t height, int32_t left, int32_t top,
                           const std::vector<MonitorRect>& monitors) {
  if (monitors.empty() || width <= 0 || height <= 0) return;
  if (rgb.size() < static_cast<size_t>(width) * height * 3) return;
  std::vector<Span> spans;
  for (int32_t row = 0; row < height; ++row) {
    const int64_t y = int64_t{top} + row;
    spans.clear();
    for (const MonitorRect& m : monitors) {
      if (y < m.y || y >= int64_t{m.y} + m.height || m.width <= 0) continue;
      const int64_t from = std::max<int64_t>(0, int64_t{m.x} - left);
      const int64_t to = std::min<int64_t>(width, int64_t{m.x} + m.width - left);
      if (from < to) spans.push_back({from, to});
    }
    // The sweep below runs left to right, so it needs the spans in order of their start. At width
    // 250, spans [0,100) and [150,200) leave columns 100 to 149 and 200 to 249 grey.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    uint8_t* line = rgb.data() + static_cast<size_t>(row) * width * 3;
    int64_t column = 0;
    auto grey_until = [&](int64_t end) {
      if (end > column) std::memset(line + column * 3, kUncoveredGrey, static_cast<size_t>(end - column) * 3);
    };
    for (const Span& s : spans) {
      grey_until(s.from);
      // max keeps the column from moving back when a span ends inside an earlier one, which would
      // grey covered pixels.
      column = std::max(column, s.to);
    }
    grey_until(width);
  }
}

std::optional<std::vector<uint8_t>> crop_picture(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                                 const PictureBox& box) {
  if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height) return std::nullopt;
  if (box.width() <= 0 || box.height() <= 0) return std::nullopt;
  if (rgb.size() < static_cast<size_t>(width) * height * 3) return std::nullopt;
  const size_t row_bytes = static_cast<size_t>(box.width()) * 3;
  std::vector<uint8_t> out(row_bytes * box.height());
  for (int32_t i = 0; i < box.height(); ++i) {
    const size_t first = (static_cast<size_t>(width) * (box.top + i) + box.left) * 3;
    std::memcpy(out.data() + row_bytes * i, rgb.data() + first, row_bytes);
  }
  return out;
}

}  // namespace zm
