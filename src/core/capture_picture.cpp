/*
 * Converts pixels between 32-bit screen words and packed RGB, in both directions. Channel objects
 * built from the layout's masks do the general case, with load_word and store_word handling byte
 * order; reading the common layout skips them and just swaps bytes. Neither conversion checks
 * sizes, so the caller must supply buffers that hold the full picture.
 */
#include "core/capture_picture.hpp"

#include <bit>

namespace zm {

namespace {

// One colour channel of a screen word. Its mask must be one unbroken run of bits, since the width
// is a plain bit count; a zero mask reads and writes as 0.
struct Channel {
  uint32_t mask;
  int shift;
  int bits;

  explicit Channel(uint32_t m)
      : mask(m), shift(m ? std::countr_zero(m) : 0), bits(m ? std::popcount(m) : 0) {}

  uint8_t read(uint32_t word) const {
    if (bits == 0) return 0;
    const uint32_t v = (word & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    const uint32_t max = (1u << bits) - 1;
    // Scales to the full 0 to 255 range with rounding: 5-bit 16 gives (16 * 255 + 15) / 31 = 132,
    // and 31 gives 255.
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }

  uint32_t write(uint8_t value) const {
    if (bits == 0) return 0;
    // Narrow channels keep the value's top bits: 132 >> 3 = 16 in 5 bits, which read widens back
    // to 132.
    const uint32_t v = bits >= 8 ? uint32_t{value} << (bits - 8) : uint32_t{value} >> (8 - bits);
    return (v << shift) & mask;
  }
};

bool is_plain_layout(const PixelLayout& l) {
  return l.red_mask == 0x00FF0000 && l.green_mask == 0x0000FF00 && l.blue_mask == 0x000000FF &&
         !l.most_significant_byte_first;
}

uint32_t load_word(const uint8_t* p, bool msb_first) {
  if (msb_first) return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

void store_word(uint8_t* p, uint32_t w, bool msb_first) {
  for (int i = 0; i < 4; ++i) p[msb_first ? 3 - i : i] = static_cast<uint8_t>(w >> (8 * i));
}

}  // namespace

void screen_pixels_to_rgb(const uint8_t* pixels, size_t stride, int32_t width, int32_t height,
                          const PixelLayout& layout, uint8_t* rgb) {
  const bool plain = is_plain_layout(layout);
  const Channel red(layout.red_mask), green(layout.green_mask), blue(layout.blue_mask);
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* src = pixels + stride * row;
    uint8_t* out = rgb + static_cast<size_t>(width) * 3 * row;
    if (plain) {  // B, G, R, X in memory: the common case, kept free of per-pixel decisions
      for (int32_t c = 0; c < width; ++c, src += 4, out += 3) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
      }
      continue;
    }
    for (int32_t c = 0; c < width; ++c, src += 4, out += 3) {
      const uint32_t w = load_word(src, layout.most_significant_byte_first);
      out[0] = red.read(w);
      out[1] = green.read(w);
      out[2] = blue.read(w);
    }
  }
}

void rgb_to_screen_pixels(const uint8_t* rgb, int32_t width, int32_t height, const PixelLayout& layout,
                          uint8_t* pixels) {
  const Channel red(layout.red_mask), green(layout.green_mask), blue(layout.blue_mask);
  // Setting the unused bits makes an alpha byte there, if the screen has one, opaque.
  const uint32_t rest = ~(layout.red_mask | layout.green_mask | layout.blue_mask);
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i, rgb += 3, pixels += 4) {
    const uint32_t w = red.write(rgb[0]) | green.write(rgb[1]) | blue.write(rgb[2]) | rest;
    store_word(pixels, w, layout.most_significant_byte_first);
  }
}

}  // namespace zm
