/*
 * Answers a request path from a table of compressed pages. The path is percent-decoded and
 * completed to a table key, the key is looked up by a linear search, and the match is decompressed
 * and given its content type and policy. A path without a match becomes a 404, and a body that
 * does not decompress to its recorded size becomes a 500. Nothing is cached here, so each call for
 * a page decompresses it again.
 */
#include "core/page_files.hpp"

#include <brotli/decode.h>

#include <sstream>
#include <vector>

#include "core/app_config.hpp"

namespace zm {
namespace {

// Decodes in one pass: "%2541" becomes "%41", not "A". A "%" without two hex digits after it is
// kept as it is.
std::string percent_decoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Splits at white space; an empty text gives an empty list.
std::vector<std::string> split_hashes(std::string_view joined) {
  std::vector<std::string> out;
  std::istringstream in{std::string(joined)};
  std::string h;
  while (in >> h) out.push_back(h);
  return out;
}

}  // namespace

std::string content_type_for(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},          {".svg", "image/svg+xml"},
      {".png", "image/png"},                  {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},                {".gif", "image/gif"},
      {".webp", "image/webp"},                {".bmp", "image/bmp"},
      {".ico", "image/x-icon"},               {".woff2", "font/woff2"},
      {".map", "application/json"},           {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  };
  // Compares endings, case included. "/a.mjs" does not end in ".js", so the order of the entries
  // does not matter.
  for (const auto& [ext, type] : kTypes)
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return std::string(type);
  return "application/octet-stream";
}

std::optional<size_t> page_index(const PageTable& table, std::string_view request_path) {
  std::string path = percent_decoded(request_path);
  // An empty path becomes "/" here, which keeps back() valid on the next line and leads to
  // "/index.html".
  if (path.empty() || path.front() != '/') path = "/" + path;
  if (path.back() == '/') path += "index.html";
  for (size_t i = 0; i < table.count; ++i)
    if (table.files[i].path == path) return i;
  return std::nullopt;
}

PageResponse page_response(const PageFile& f, std::string_view base_policy) {
  std::string body(f.size, '\0');
  // Goes in as the room in body and comes back as the bytes written, so a result shorter than
  // f.size is caught below even when the decoder reports success.
  size_t decoded = f.size;
  const auto ok = BrotliDecoderDecompress(f.brotli.size(), reinterpret_cast<const uint8_t*>(f.brotli.data()),
                                          &decoded, reinterpret_cast<uint8_t*>(body.data()));
  if (ok != BROTLI_DECODER_RESULT_SUCCESS || decoded != f.size)
    return {500, "text/plain; charset=utf-8", "damaged page file", std::string(base_policy)};
  return {200, content_type_for(f.path), std::move(body),
          policy_with_script_hashes(base_policy, split_hashes(f.script_hashes))};
}

PageResponse page_not_found(std::string_view base_policy) {
  return {404, "text/plain; charset=utf-8", "not found", std::string(base_policy)};
}

PageResponse serve_page(const PageTable& table, std::string_view request_path, std::string_view base_policy) {
  const auto i = page_index(table, request_path);
  return i ? page_response(table.files[*i], base_policy) : page_not_found(base_policy);
}

}  // namespace zm
