// The host command that starts a region snip.
#pragma once

#include "core/result.hpp"
#include "snipwin.hpp"

namespace zm {

// Freezes the virtual screen and opens the overlay on a thread of its own; answers at once. Fails the screen cannot be captured or the overlay cannot start; a request while a snip is
// open is ignored. The outcome of the snip reaches the page later through "snip-copied".
Result<void> start_region_snip(const SnipHost& host);

}  // namespace zm
