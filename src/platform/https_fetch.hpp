#pragma once
#include <string>

#include "core/result.hpp"
#include "core/updater.hpp"

namespace zm {

// Downloads an https address (redirections to https only) with the server's certificate verified,
// within `limits`. `ca_file` names the certificates to trust instead of the system's; empty: the
// system's. Errors are plain English, starting lower-case, to follow "Could not reach …: ".
// Blocks: call it off the main thread.
Result<std::string> https_fetch(const std::string& url, const FetchLimits& limits, const std::string& ca_file);

}  // namespace zm
