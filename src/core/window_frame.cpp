/*
 * Works out which part of a window is seen and how large its picture will be. The insets come from
 * the frame's measurements; the picture size comes from taking them off the outer size and scaling
 * the rest down. Sums are done in 64 bits and clamped on the way back to int32_t, so extreme
 * window properties do not overflow.
 */
#include "core/window_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zm {
namespace {

int32_t at_least_zero(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

int32_t scaled_side(int32_t side, double scale) {
  const double v = std::round(side * scale);  // halves away from zero
  if (std::isnan(v)) return 0;
  // Converting a double outside the range of int32_t is undefined, so the value is held inside it
  // first.
  const double held = std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                 static_cast<double>(std::numeric_limits<int32_t>::max()));
  const auto side_out = static_cast<int32_t>(held);
  return side_out < 2 ? 1 : side_out;
}

}  // namespace

WindowInsets insets_of_frame(int32_t outer_width, int32_t outer_height, const PixelRect& client,
                             const FrameSides& decorations, const FrameSides& shadow) {
  // These are the edges of the visible part. A client at x 0, 1000 wide, with a shadow of 20 on
  // both sides and no decorations spans 20 to 980; in an outer width of 1000 both insets are 20.
  const int64_t left = int64_t{client.x} + shadow.left - decorations.left;
  const int64_t top = int64_t{client.y} + shadow.top - decorations.top;
  const int64_t right = int64_t{client.x} + client.width - shadow.right + decorations.right;
  const int64_t bottom = int64_t{client.y} + client.height - shadow.bottom + decorations.bottom;
  return {at_least_zero(left), at_least_zero(top), at_least_zero(outer_width - right),
          at_least_zero(outer_height - bottom)};
}

bool grab_size_allowed(int32_t width, int32_t height) {
  return width >= 1 && width <= kMaxGrabSide && height >= 1 && height <= kMaxGrabSide;
}

GrabSize grab_size(int32_t width, int32_t height, const WindowInsets& insets) {
  const auto visible = [](int64_t v) { return v < 2 ? 1 : static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
  const int32_t vw = visible(int64_t{width} - insets.left - insets.right);
  const int32_t vh = visible(int64_t{height} - insets.top - insets.bottom);
  // The picture is never enlarged. 3000 x 1500 scales by 2000 / 3000 to 2000 x 1000. Both sides
  // are at least 1 here, so the divisor is not zero.
  const double scale = std::min(1.0, static_cast<double>(kMaxGrabOutput) / std::max(vw, vh));
  return {vw, vh, scaled_side(vw, scale), scaled_side(vh, scale)};
}

}  // namespace zm
