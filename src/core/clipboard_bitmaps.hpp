// The byte forms in which a picture goes on the clipboard besides PNG: the device-independent bitmaps of the
// Windows clipboard (32-bit with a V5 header in sRGB, and 24-bit) and the BMP file that X11 programs ask for
// as image/bmp. Input pictures are packed RGB (R, G, B, rows from the top); every form stores its rows
// bottom-up, pixels as B, G, R(, A), little-endian header fields.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.hpp"

namespace zm {

inline constexpr uint32_t kDibV5HeaderSize = 124;
inline constexpr uint32_t kDibHeaderSize = 40;
inline constexpr uint32_t kBmpFileHeaderSize = 14;

// Whether a picture can go on the clipboard at all, or why not.
Result<void> check_clipboard_picture(const std::vector<uint8_t>& rgb, int32_t width, int32_t height);

// 124-byte BITMAPV5HEADER (BI_BITFIELDS, sRGB) and 4 bytes a pixel: B, G, R, 255.
std::vector<uint8_t> dib_v5_bytes(const std::vector<uint8_t>& rgb, int32_t width, int32_t height);

// 40-byte BITMAPINFOHEADER (BI_RGB) and 3 bytes a pixel, each row zero-padded to a multiple of 4 bytes.
std::vector<uint8_t> dib24_bytes(const std::vector<uint8_t>& rgb, int32_t width, int32_t height);

// The 24-bit form as a file: a 14-byte BITMAPFILEHEADER in front.
std::vector<uint8_t> bmp_file_bytes(const std::vector<uint8_t>& rgb, int32_t width, int32_t height);

// Bytes a row of the 24-bit form takes: width * 3 rounded up to a multiple of 4.
uint32_t dib24_stride(int32_t width);

}  // namespace zm
