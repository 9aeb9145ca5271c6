// The global snip key on X11: a passive grab of the combination on the root window, held on a connection
// of its own. The X server gives a combination to whichever client grabs it first, and refuses the
// others with BadAccess: that refusal is how "held by another program" shows.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "core/snip_key.hpp"
#include "platform/x11/display.hpp"

namespace zm {

class X11KeyGrabs : public ShortcutService {
 public:
  X11KeyGrabs();
  bool ok() const { return x_.ok(); }
  // Readable whenever key events wait; hand them to `read_events`.
  int connection_fd() const { return ConnectionNumber(x_.get()); }

  void unregister_all() override;
  Result<void> register_combo(const KeyCombo& combo) override;

  // Handles the events that wait: `on_key(true)` once per press of the combination (held-key repeats
  // are not presses), `on_key(false)` at its release.
  void read_events(const std::function<void(bool pressed)>& on_key);

 private:
  struct Grab {
    int keycode;
    unsigned modifiers;
  };
  X11Display x_;
  std::vector<Grab> grabs_;  // every Caps Lock and Num Lock variant of the combination in force
  int keycode_ = 0;
  bool down_ = false;
};

}  // namespace zm
