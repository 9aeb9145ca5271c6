// Geometry of a window grab. Sizes are physical pixels; positions count from the top-left corner of the
// window's outer rectangle (the frame the window manager put around it, or the window itself when none).
#pragma once

#include <cstdint>

#include "core/capture_geometry.hpp"

namespace zm {

// The border around the part of the window that is seen, each side at least 0.
struct WindowInsets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const WindowInsets&) const = default;
};

// Widths of the four sides of a frame, as the window properties give them.
struct FrameSides {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};

// The client window sits at `client` inside an outer rectangle of outer_width x outer_height. `decorations`
// is what the window manager draws around the client (title bar, borders); `shadow` the invisible margin a
// client that draws its own frame keeps inside itself. What is seen is the client less its shadow plus
// the decorations; the insets are the rest of the outer rectangle.
WindowInsets insets_of_frame(int32_t outer_width, int32_t outer_height, const PixelRect& client,
                             const FrameSides& decorations, const FrameSides& shadow);

inline constexpr int32_t kMaxGrabSide = 32000;
inline constexpr int32_t kMaxGrabOutput = 2000;

// Whether a window of this size can be captured at all (each side 1 to 32000).
bool grab_size_allowed(int32_t width, int32_t height);

struct GrabSize {
  int32_t visible_width;
  int32_t visible_height;
  int32_t output_width;
  int32_t output_height;
  bool operator==(const GrabSize&) const = default;
};

// The part that is seen (a side below 2 counts as 1) and the picture made of it: scaled by
// min(1, 2000 / longer side), rounded half away from zero, at least 1.
GrabSize grab_size(int32_t width, int32_t height, const WindowInsets& insets);

}  // namespace zm
