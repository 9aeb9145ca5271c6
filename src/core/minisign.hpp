#pragma once
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace zm {

// Checks `data` against a minisign signature under one public key. Both texts come base64-encoded,
// as update manifests and build settings carry them: the public key's two lines (comment, key) and
// the signature file's four (comment, signature, trusted comment, global signature). The trusted
// comment must name `version` as the token "version:<version>", so a signed package of one
// version cannot be offered as another.
Result<void> verify_minisign(std::string_view data, std::string_view signature_b64, std::string_view public_key_b64,
                             std::string_view version);

}  // namespace zm
