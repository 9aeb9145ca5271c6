/*
 * Turns pointer events into a box and works out the veil around it. A press sets both corners,
 * moves shift the second one, and a release keeps or discards the pair. box() puts the corners in
 * order, so a drag may run in any direction.
 */
#include "core/capture_overlay.hpp"

#include <algorithm>
#include <cstdlib>

namespace zm {

void SnipGesture::press(int32_t x, int32_t y) {
  anchor_x_ = current_x_ = x;
  anchor_y_ = current_y_ = y;
  anchor_set_ = true;
  dragging_ = true;
}

bool SnipGesture::move(int32_t x, int32_t y) {
  if (!dragging_) return false;
  current_x_ = x;
  current_y_ = y;
  return true;
}

SnipGesture::Release SnipGesture::release() {
  if (!dragging_) return Release::ignored;
  dragging_ = false;
  // Both sides must reach 8: a 40 x 7 drag is too small. The 64-bit difference cannot overflow.
  if (anchor_set_ && std::abs(int64_t{anchor_x_} - current_x_) >= kSmallestBoxSide &&
      std::abs(int64_t{anchor_y_} - current_y_) >= kSmallestBoxSide) {
    return Release::box;
  }
  anchor_set_ = false;
  return Release::too_small;
}

std::optional<PictureBox> SnipGesture::box() const {
  if (!anchor_set_) return std::nullopt;
  return PictureBox{std::min(anchor_x_, current_x_), std::min(anchor_y_, current_y_),
                    std::max(anchor_x_, current_x_), std::max(anchor_y_, current_y_)};
}

std::vector<PixelRect> veil_bands(int32_t width, int32_t height, const std::optional<PictureBox>& box) {
  std::vector<PixelRect> bands;
  auto add = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w > 0 && h > 0) bands.push_back({x, y, w, h});
  };
  if (!box) {
    add(0, 0, width, height);
    return bands;
  }
  const PictureBox& b = *box;
  // Top and bottom take the full width and the sides just the box's rows, so no pixel is darkened
  // twice.
  add(0, 0, width, b.top);
  add(0, b.bottom, width, height - b.bottom);
  add(0, b.top, b.left, b.height());
  add(b.right, b.top, width - b.right, b.height());
  return bands;
}

}  // namespace zm
