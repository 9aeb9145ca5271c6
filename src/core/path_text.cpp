/*
 * Carries paths between raw bytes and the page's JSON, and quotes readable text. json_path passes
 * valid UTF-8 runs through the JSON library and escapes the other bytes itself; path_from_page
 * undoes the form in which the page returns those bytes.
 */
#include "core/path_text.hpp"

#include <nlohmann/json.hpp>

#include "core/utf8.hpp"

namespace zm {

std::string json_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  size_t valid_from = 0;
  const auto flush_valid = [&](size_t end) {
    if (end == valid_from) return;
    const std::string quoted = nlohmann::json(std::string(path.substr(valid_from, end - valid_from))).dump();
    // dump() adds its own quotes; they are cut off because all the runs share one pair.
    out.append(quoted, 1, quoted.size() - 2);
  };
  for (size_t i = 0; i < path.size();) {
    if (const size_t n = utf8_sequence_length(path, i)) {
      i += n;
      continue;
    }
    flush_valid(i);
    const auto byte = static_cast<unsigned char>(path[i]);
    out += "\\udc";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    valid_from = ++i;
  }
  flush_valid(path.size());
  out += '"';
  return out;
}

std::string path_from_page(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = at(i + 1), next = at(i + 2);
    // NUL, 0xC3, 0xA9 gives (3 << 6) | 0x29 = 0xE9; a NUL followed by anything else is kept.
    if (text[i] == '\0' && (lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80) {
      out.push_back(static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
      i += 2;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string json_text(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zm
