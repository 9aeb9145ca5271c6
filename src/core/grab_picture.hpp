#pragma once

#include <cstdint>
#include <vector>

namespace zm {

// A grabbed window as the page receives it: a PNG (8-bit RGB) at most 2000 pixels on its longer side.
struct GrabPicture {
  std::vector<uint8_t> png;
  int32_t width = 0;
  int32_t height = 0;
};

}  // namespace zm
