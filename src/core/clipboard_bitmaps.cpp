/*
 * Builds the bitmap byte forms of a packed RGB picture. put_dib24 writes header and rows for both
 * 24-bit forms, while dib_v5_bytes shares the first header fields and writes its own 4-byte
 * pixels. The builders do not check their input: check_clipboard_picture has to pass first, or the
 * row copies could read beyond the source. Output vectors start zeroed, and the header fields and
 * row padding that the code skips rely on that.
 */
#include "core/clipboard_bitmaps.hpp"

#include <cstring>

namespace zm {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'

// Byte by byte, so the result is little-endian on whatever machine runs it.
void put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The fields that both headers share, up to and including "colours important".
void put_info_header(uint8_t* h, uint32_t header_size, int32_t width, int32_t height, uint16_t bits,
                     uint32_t compression, uint32_t image_size) {
  put32(h, header_size);
  put32(h + 4, static_cast<uint32_t>(width));
  put32(h + 8, static_cast<uint32_t>(height));  // positive: rows bottom-up
  put16(h + 12, 1);
  put16(h + 14, bits);
  put32(h + 16, compression);
  put32(h + 20, image_size);
}

void put_dib24(uint8_t* out, const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  const uint32_t stride = dib24_stride(width);
  put_info_header(out, kDibHeaderSize, width, height, 24, kBiRgb, stride * static_cast<uint32_t>(height));
  uint8_t* pixels = out + kDibHeaderSize;
  for (int32_t i = 0; i < height; ++i) {
    // Output row 0 is the picture's last: with height 3, i = 0 reads source row 2.
    const uint8_t* src = rgb.data() + static_cast<size_t>(width) * 3 * (height - 1 - i);
    uint8_t* dst = pixels + static_cast<size_t>(stride) * i;
    for (int32_t c = 0; c < width; ++c, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
}

size_t dib24_size(int32_t width, int32_t height) {
  return kDibHeaderSize + static_cast<size_t>(dib24_stride(width)) * height;
}

}  // namespace

// Width 5 takes 15 bytes: (15 + 3) & ~3 = 16, so one padding byte ends the row.
uint32_t dib24_stride(int32_t width) { return (static_cast<uint32_t>(width) * 3 + 3) & ~3u; }

Result<void> check_clipboard_picture(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return Result<void>::failure("There is nothing in that area to copy.");
  // Divides instead of multiplying, so a huge width and height cannot overflow the test. 300 bytes
  // at width 10 hold 10 rows, so height 11 fails.
  if (rgb.size() / 3 / static_cast<size_t>(width) < static_cast<size_t>(height)) {
    return Result<void>::failure("That area is outside the screen.");
  }
  return {};
}

std::vector<uint8_t> dib_v5_bytes(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  const size_t pixel_bytes = static_cast<size_t>(width) * height * 4;
  std::vector<uint8_t> out(kDibV5HeaderSize + pixel_bytes, 0);
  uint8_t* h = out.data();
  put_info_header(h, kDibV5HeaderSize, width, height, 32, kBiBitfields, static_cast<uint32_t>(pixel_bytes));
  // Red, green, blue and alpha masks of a little-endian word, which puts B, G, R, A in memory as
  // the loop below writes them.
  put32(h + 40, 0x00FF0000);
  put32(h + 44, 0x0000FF00);
  put32(h + 48, 0x000000FF);
  put32(h + 52, 0xFF000000);
  put32(h + 56, kLcsSrgb);
  uint8_t* dst = h + kDibV5HeaderSize;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* src = rgb.data() + static_cast<size_t>(width) * 3 * (height - 1 - i);
    for (int32_t c = 0; c < width; ++c, src += 3, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = 255;
    }
  }
  return out;
}

std::vector<uint8_t> dib24_bytes(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  std::vector<uint8_t> out(dib24_size(width, height), 0);
  put_dib24(out.data(), rgb, width, height);
  return out;
}

std::vector<uint8_t> bmp_file_bytes(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  const size_t size = kBmpFileHeaderSize + dib24_size(width, height);
  std::vector<uint8_t> out(size, 0);
  out[0] = 'B';
  out[1] = 'M';
  put32(out.data() + 2, static_cast<uint32_t>(size));
  // Where the pixels start: 14 + 40 = byte 54.
  put32(out.data() + 10, kBmpFileHeaderSize + kDibHeaderSize);
  put_dib24(out.data() + kBmpFileHeaderSize, rgb, width, height);
  return out;
}

}  // namespace zm
