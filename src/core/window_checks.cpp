/*
 * Turns raw title bytes into valid UTF-8 of bounded length, and tests titles and pictures for
 * being blank. Titles are decoded one character at a time, a decoded length of 0 marking a bad
 * byte. The picture test compares sampled pixels with one reference pixel and stops at the first
 * that differs.
 */
#include "core/window_checks.hpp"

#include <algorithm>

namespace zm {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kTitleUnits = 255;

// Decodes one character at `i`, or none (length 0) when the bytes there are not valid UTF-8.
struct Decoded {
  char32_t code;
  size_t length;
};

Decoded decode_at(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return {c, 1};
  size_t len;
  char32_t code;
  if (c >= 0xC2 && c <= 0xDF) len = 2, code = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, code = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, code = c & 0x07;
  else return {0, 0};
  if (i + len > s.size()) return {0, 0};
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return {0, 0};
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then 0x20AC.
    code = (code << 6) | (b(i + k) & 0x3F);
  }
  // Two-byte forms need no overlong test, because the leads C0 and C1 were already turned away.
  const bool overlong = (len == 3 && code < 0x800) || (len == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, len};
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string window_title_text(std::string_view raw) {
  std::string out;
  size_t units = 0;
  for (size_t i = 0; i < raw.size() && units < kTitleUnits;) {
    Decoded d = decode_at(raw, i);
    // A bad byte advances by one, so each gets a U+FFFD of its own and the loop cannot stall.
    i += d.length ? d.length : 1;
    if (!d.length) d.code = kReplacement;
    const size_t needs = d.code >= 0x10000 ? 2 : 1;
    // With 254 units used, a two-unit character would reach 256. U+FFFD takes its place, units
    // still becomes 256 and the loop ends.
    if (units + needs > kTitleUnits) d.code = kReplacement;  // only its first half would fit
    append_utf8(out, d.code);
    units += needs;
  }
  return out;
}

// An empty title counts as blank; one with an invalid byte does not.
bool title_is_blank(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const Decoded d = decode_at(utf8, i);
    if (!d.length || !is_white_space(d.code)) return false;
    i += d.length;
  }
  return true;
}

bool looks_blank(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
  if (width < 8 || height < 8) return false;
  // Byte offset of a pixel: rows are packed without padding, three bytes a pixel.
  const auto at = [&](uint64_t x, uint64_t y) { return (y * width + x) * 3; };
  const uint64_t ref = at(width / 4, height / 4);
  if (ref + 3 > rgb.size()) return false;
  const uint64_t x0 = width / 4, x1 = (3ull * width) / 4, y0 = height / 4, y1 = (3ull * height) / 4;
  // A width of 1920 spans 480 to 1440, so dx is 960 / 32 = 30 and 32 columns are sampled. A width
  // of 8 spans 4, where the division gives 0; the minimum of 1 keeps the loops moving.
  const uint64_t dx = std::max<uint64_t>(1, (x1 - x0) / 32), dy = std::max<uint64_t>(1, (y1 - y0) / 32);
  for (uint64_t y = y0; y < y1; y += dy) {
    for (uint64_t x = x0; x < x1; x += dx) {
      const uint64_t p = at(x, y);
      if (p + 3 > rgb.size()) continue;
      if (rgb[p] != rgb[ref] || rgb[p + 1] != rgb[ref + 1] || rgb[p + 2] != rgb[ref + 2]) return false;
    }
  }
  return true;
}

}  // namespace zm
