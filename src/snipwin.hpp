// The region-snip overlay: a window over the whole virtual screen showing the frozen picture under a veil,
// on which the user drags a box. It runs on a thread of its own with its own X connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_geometry.hpp"
#include "screengrab.hpp"

namespace zm {

// What a snip needs of the program around it: the diagnostic log and the "snip-copied" event to the page.
// Both are called from the overlay thread.
struct SnipHost {
  std::function<void(std::string_view)> log;
  std::function<void(const std::string&)> send_snip_copied;
};

// A region snip is capturing or its overlay is open. Set by one exchange when a snip starts; cleared by the
// overlay thread as its last step (or at once when the snip fails before that thread starts).
extern std::atomic<bool> SNIP_OPEN;

// The overlay thread's body; the frozen screen's connection is the thread's own from here on.
void run_snip_overlay(SnipHost host, FrozenScreen frozen);

// Puts the box's pixels (packed RGB) on the clipboard, then logs and tells the page.
void copy_box_to_clipboard(const SnipHost& host, const std::vector<uint8_t>& crop, const PictureBox& box);

}  // namespace zm
