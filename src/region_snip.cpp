#include "region_snip.hpp"

#include <new>
#include <system_error>
#include <thread>

#include "screengrab.hpp"

namespace zm {
namespace {

// Freezes the screen and starts the overlay's thread; the snip flag is already set.
Result<void> open_overlay(const SnipHost& host);

}  // namespace

Result<void> start_region_snip(const SnipHost& host) {
  host.log("--- snip started");
  if (SNIP_OPEN.exchange(true)) {
    host.log("  rs  | ignored: a snip is already open");
    return {};
  }
  try {
    return open_overlay(host);
  } catch (const std::bad_alloc&) {
    SNIP_OPEN.store(false);
    return Result<void>::failure("There was not enough memory to copy that area.");
  }
}

namespace {

Result<void> open_overlay(const SnipHost& host) {
  // Frozen on the server: nothing of the screen travels to us until the user has chosen a box.
  auto frozen = freeze_virtual_screen();
  if (!frozen.ok()) {
    SNIP_OPEN.store(false);
    return Result<void>::failure(frozen.error());
  }
  FrozenScreen& screen = frozen.value();
  host.log("  rs  | overlay: desktop " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
           " at (" + std::to_string(screen.left) + "," + std::to_string(screen.top) + ")");
  try {
    std::thread(run_snip_overlay, host, std::move(screen)).detach();
  } catch (const std::system_error&) {
    SNIP_OPEN.store(false);
    return Result<void>::failure("The snip window could not be opened. Try again.");
  }
  return {};
}

}  // namespace

}  // namespace zm
