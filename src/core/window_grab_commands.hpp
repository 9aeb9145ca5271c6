// The window grab's commands: `grab_window_now` picks the window on the main thread and leaves the capture
// to a worker thread of its own, which fills the grab slot and sends "grab-ready" (payload the title) or
// sends "grab-failed" (payload the message); `take_screen_grab` hands the PNG over once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/command_table.hpp"
#include "core/grab_picture.hpp"
#include "core/host_state.hpp"
#include "core/result.hpp"
#include "core/snip_key_commands.hpp"

namespace zm {

// A grab worker is running. Set by one exchange in `grab_window_now`, cleared by the worker before it reports.
extern std::atomic<bool> GRAB_BUSY;

struct GrabTarget {
  uint64_t window;
  std::string title;
};

// What the grab needs of the platform.
struct WindowGrabPlatform {
  std::function<std::optional<GrabTarget>()> find_target;     // on the main thread
  std::function<Result<GrabPicture>(uint64_t)> capture;        // on the worker
  SendEvent send;                                              // from the worker
};

// The worker's body.
void run_window_grab(HostState& state, const WindowGrabPlatform& platform, const GrabTarget& target);

// grab_window_now and take_screen_grab, both on the main thread.
void add_window_grab_commands(CommandTable& table, HostState& state, WindowGrabPlatform platform);

}  // namespace zm
