#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The text of each inline <script> element of an HTML page (those without a src attribute),
// exactly as it stands between the tags.
std::vector<std::string_view> inline_scripts(std::string_view html);

// The content-security-policy source that lets one inline script run: 'sha256-<base64>'.
std::string script_hash_source(std::string_view script_text);

}  // namespace zm
