#include "core/capture_geometry.hpp"

#include <algorithm>
#include <cstring>

namespace zm {

namespace {

// The columns [from, to) of a band of rows that a monitor covers, clipped to the picture.
struct Span {
  int64_t from;
  int64_t to;
};

}  // namespace

std::vector<PixelRect> uncovered_rects(int32_t width, int32_t height, int32_t left, int32_t top,
                                       const std::vector<MonitorRect>& monitors) {
  std::vector<PixelRect> out;
  if (monitors.empty() || width <= 0 || height <= 0) return out;
  // Between two consecutive monitor edges every row is covered alike, so each band is handled once.
  std::vector<int64_t> cuts{0, height};
  for (const MonitorRect& m : monitors) {
    for (const int64_t edge : {int64_t{m.y} - top, int64_t{m.y} + m.height - top}) {
      if (edge > 0 && edge < height) cuts.push_back(edge);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Span> spans;
  for (size_t band = 0; band + 1 < cuts.size(); ++band) {
    const int64_t y = int64_t{top} + cuts[band];
    spans.clear();
    for (const MonitorRect& m : monitors) {
      if (y < m.y || y >= int64_t{m.y} + m.height || m.width <= 0) continue;
      const int64_t from = std::max<int64_t>(0, int64_t{m.x} - left);
      const int64_t to = std::min<int64_t>(width, int64_t{m.x} + m.width - left);
      if (from < to) spans.push_back({from, to});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    int64_t column = 0;
    auto gap_until = [&](int64_t end) {
      if (end > column) {
        out.push_back({static_cast<int32_t>(column), static_cast<int32_t>(cuts[band]), static_cast<int32_t>(end - column),
                       static_cast<int32_t>(cuts[band + 1] - cuts[band])});
      }
    };
    for (const Span& s : spans) {
      gap_until(s.from);
      column = std::max(column, s.to);
    }
    gap_until(width);
  }
  return out;
}

void paint_uncovered_areas(std::vector<uint8_t>& rgb, int32_t width, int32_t height, int32_t left, int32_t top,
                           const std::vector<MonitorRect>& monitors) {
  if (rgb.size() < static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 3) return;
  for (const PixelRect& r : uncovered_rects(width, height, left, top, monitors)) {
    for (int32_t row = r.y; row < r.y + r.height; ++row) {
      std::memset(rgb.data() + (static_cast<size_t>(row) * width + r.x) * 3, kUncoveredGrey,
                  static_cast<size_t>(r.width) * 3);
    }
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
