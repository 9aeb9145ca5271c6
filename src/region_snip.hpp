// The host command that starts a region snip.
#pragma once

#include <optional>
#include <string>

#include "snipwin.hpp"

namespace zm {

// Freezes the virtual screen and opens the overlay on a thread of its own; answers at once. Answers an
// error text when the screen cannot be captured or the overlay cannot start; a request while a snip is
// open is ignored. The outcome of the snip reaches the page later through "snip-copied".
std::optional<std::string> start_region_snip(const SnipHost& host);

}  // namespace zm
