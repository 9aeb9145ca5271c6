#include "region_snip.hpp"

#include <new>
#include <system_error>
#include <thread>

#include "screengrab.hpp"

namespace zm {
namespace {

// Captures the screen and starts the overlay's thread; the snip flag is already set.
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
  // No PNG of the whole screen: only the box the user chooses is ever encoded.
  auto capture = capture_virtual_screen(monitor_rects(), PngWanted::no);
  if (!capture.ok()) {
    SNIP_OPEN.store(false);
    return Result<void>::failure(capture.error());
  }
  ScreenPicture& picture = capture.value();
  host.log("  rs  | overlay: desktop " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
           " at (" + std::to_string(picture.left) + "," + std::to_string(picture.top) + ")");
  try {
    std::thread(run_snip_overlay, host, std::move(picture.rgb), picture.left, picture.top, picture.width,
                picture.height)
        .detach();
  } catch (const std::system_error&) {
    SNIP_OPEN.store(false);
    return Result<void>::failure("The snip window could not be opened. Try again.");
  }
  return {};
}

}  // namespace

}  // namespace zm
