// The snip overlay's rules, apart from any window system: how a drag becomes a box and which parts of the
// frozen picture the veil darkens. Positions are picture (and window) pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/capture_geometry.hpp"

namespace zm {

// A box smaller than this in either direction is taken for a slip of the hand.
inline constexpr int32_t kSmallestBoxSide = 8;

// The veil: black at this opacity out of 255 over everything but the chosen box.
inline constexpr uint8_t kVeilAlpha = 115;

// The box outline: 2 pixels of #3d8bfd.
inline constexpr int32_t kOutlineWidth = 2;
inline constexpr uint8_t kOutlineRgb[3] = {61, 139, 253};

class SnipGesture {
 public:
  enum class Release { ignored, too_small, box };

  void press(int32_t x, int32_t y);
  // Answers whether the view must be repainted (only while the left button is held).
  bool move(int32_t x, int32_t y);
  // Ends a drag. `too_small` clears the box so that the user starts again.
  Release release();

  bool dragging() const { return dragging_; }
  // The box between the anchor and the pointer while one has been started.
  std::optional<PictureBox> box() const;

 private:
  int32_t anchor_x_ = 0, anchor_y_ = 0, current_x_ = 0, current_y_ = 0;
  bool anchor_set_ = false;
  bool dragging_ = false;
};

// The bands (x, y, width, height) that the veil covers: all of the picture when no box is started, else up
// to four bands around the box, none of them empty.
std::vector<PixelRect> veil_bands(int32_t width, int32_t height, const std::optional<PictureBox>& box);

}  // namespace zm
