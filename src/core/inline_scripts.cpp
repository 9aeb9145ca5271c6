/*
 * Finds a page's inline scripts by text search and forms the policy hash of a script's text. The
 * search runs on a lower-case copy, while the results are cut from the original at the same
 * offsets, since lowering changes no lengths. The results are views into the caller's page, which
 * must outlive them.
 */
#include "core/inline_scripts.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "core/base64.hpp"

namespace zm {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// True when the opening tag's attributes include src (as a whole attribute name).
bool has_src_attribute(std::string_view attrs) {
  const std::string a = lower(attrs);
  for (size_t at = a.find("src"); at != std::string::npos; at = a.find("src", at + 1)) {
    // White space or the start must come before the name, so "data-src" does not count as src.
    const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(a[at - 1]));
    const size_t end = at + 3;
    const bool ends = end == a.size() || a[end] == '=' || std::isspace(static_cast<unsigned char>(a[end])) ||
                      a[end] == '/';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string_view> inline_scripts(std::string_view html) {
  std::vector<std::string_view> out;
  const std::string low = lower(html);
  size_t pos = 0;
  while ((pos = low.find("<script", pos)) != std::string::npos) {
    const size_t name_end = pos + 7;
    // The tag name must end here, which passes over longer names such as "<scripts>".
    if (name_end < low.size() && !std::isspace(static_cast<unsigned char>(low[name_end])) && low[name_end] != '>') {
      pos = name_end;
      continue;
    }
    const size_t tag_end = low.find('>', name_end);
    if (tag_end == std::string::npos) break;
    const size_t close = low.find("</script", tag_end + 1);
    // A script without a closing tag ends the search and is not reported.
    if (close == std::string::npos) break;
    if (!has_src_attribute(html.substr(name_end, tag_end - name_end)))
      out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    // Eight is the length of "</script"; the search resumes behind it.
    pos = close + 8;
  }
  return out;
}

std::string script_hash_source(std::string_view script_text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  // The hash covers the exact bytes, so even a changed space or line break in the script gives
  // another source.
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script_text.data()), script_text.size());
  return "'sha256-" + base64_encode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest)) + "'";
}

}  // namespace zm
