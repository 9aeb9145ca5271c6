#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// One page file compiled into the program, Brotli-compressed, keyed by its path under dist/ with
// a leading "/". `script_hashes` lists the policy sources of an HTML page's inline scripts.
struct PageFile {
  std::string_view path;
  std::string_view brotli;
  size_t size;
  std::string_view script_hashes;
};

struct PageTable {
  const PageFile* files;
  size_t count;
};

// The table the build step generates from dist/.
const PageTable& embedded_pages();

struct PageResponse {
  int status;
  std::string content_type;
  std::string body;
  std::string policy;  // the content security policy to send with it
};

std::string content_type_for(std::string_view path);

// Where the file a request path names sits in the table ("/" is the index page).
std::optional<size_t> page_index(const PageTable& table, std::string_view request_path);

// The answer for one file of the table: its decoded bytes, or 500 when they are damaged.
PageResponse page_response(const PageFile& file, std::string_view base_policy);
PageResponse page_not_found(std::string_view base_policy);

// What the scheme answers for a request path, decoded on demand.
PageResponse serve_page(const PageTable& table, std::string_view request_path, std::string_view base_policy);

}  // namespace zm
