// PNG files of packed RGB pictures: 8 bits a channel, colour type RGB, not interlaced.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.hpp"

namespace zm {

// zlib level, libpng filter set and zlib strategy. The defaults were measured on a desktop-like screen
// (bench/capture): one UP filter at level 1 encodes about four times as fast as libpng's own choice for
// about a quarter more bytes; the RLE strategy is a little faster again but larger still.
struct PngSettings {
  int compression_level = 1;
  int filters = 0x20;  // PNG_FILTER_UP
  int strategy = 0;    // Z_DEFAULT_STRATEGY
};

// The PNG file, or the encoder's own text when it refuses. Running out of memory throws std::bad_alloc,
// never through libpng's own code.
Result<std::vector<uint8_t>> encode_png(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                               const PngSettings& settings = {});

}  // namespace zm
