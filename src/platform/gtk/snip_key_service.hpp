#pragma once

#include "core/snip_key.hpp"

namespace zm {

// The program's one global-shortcut service, created on first use on the main thread. Its presses are
// read from the main loop and go to `on_snip_key`.
ShortcutService& snip_key_service();

}  // namespace zm
