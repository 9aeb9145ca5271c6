// The X11 clipboard as this program's own selection owner. On X11 clipboard data lives in the program that
// offers it, so a thread of ours keeps answering requests for the last picture put there until another
// program takes the clipboard or this program ends. Large forms travel in pieces (the INCR protocol).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace zm {

struct ClipboardForm {
  std::string mime_type;  // the X target, e.g. "image/png"
  std::vector<uint8_t> bytes;
};

// Takes the clipboard (the CLIPBOARD selection) with these forms in place of whatever it held. Succeeds once
// the clipboard is ours. Safe to call from any thread.
Result<void> offer_on_clipboard(std::vector<ClipboardForm> forms);

// Before the program ends: where a clipboard manager runs, it is asked to keep a copy of what we offer
// (waiting two seconds at most), so that the picture stays on the clipboard after we are gone.
void hand_clipboard_to_manager();

}  // namespace zm
