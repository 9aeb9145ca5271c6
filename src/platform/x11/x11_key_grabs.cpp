#include "platform/x11/x11_key_grabs.hpp"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace zm {
namespace {

KeySym keysym_of(SnipKeyName key) {
  switch (key) {
    case SnipKeyName::c: return XK_c;
    case SnipKeyName::s: return XK_s;
    case SnipKeyName::space: return XK_space;
    case SnipKeyName::f9: return XK_F9;
  }
  return NoSymbol;
}

// The modifier bit that Num Lock sets on this server (commonly Mod2), or 0.
unsigned num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  for (int modifier = 0; map && num_lock && modifier < 8; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
    }
  }
  if (map) XFreeModifiermap(map);
  return mask;
}

}  // namespace

X11KeyGrabs::X11KeyGrabs() {
  // Without this, a held key repeats as release-press pairs and each repeat would look like a new press.
  if (x_.ok()) XkbSetDetectableAutoRepeat(x_.get(), True, nullptr);
}

void X11KeyGrabs::unregister_all() {
  if (!x_.ok()) return;
  for (const Grab& g : grabs_) XUngrabKey(x_.get(), g.keycode, g.modifiers, x_.root());
  x_.take_error();
  grabs_.clear();
  keycode_ = 0;
  down_ = false;
}

Result<void> X11KeyGrabs::register_combo(const KeyCombo& combo) {
  if (!x_.ok()) return Result<void>::failure("no display");
  const int keycode = XKeysymToKeycode(x_.get(), keysym_of(combo.key));
  if (keycode == 0) return Result<void>::failure("the keyboard has no such key");
  const unsigned base = (combo.ctrl ? ControlMask : 0) | (combo.alt ? Mod1Mask : 0) | (combo.shift ? ShiftMask : 0);
  const unsigned num = num_lock_mask(x_.get());
  // The combination must work whatever the state of Caps Lock and Num Lock, each a modifier of its own.
  std::vector<unsigned> variants = {base, base | LockMask};
  if (num) variants.insert(variants.end(), {base | num, base | num | LockMask});
  x_.take_error();
  for (unsigned modifiers : variants) {
    XGrabKey(x_.get(), keycode, modifiers, x_.root(), False, GrabModeAsync, GrabModeAsync);
    if (x_.take_error() != 0) {
      unregister_all();
      return Result<void>::failure("held by another program");
    }
    grabs_.push_back({keycode, modifiers});
  }
  keycode_ = keycode;
  return {};
}

void X11KeyGrabs::read_events(const std::function<void(bool pressed)>& on_key) {
  if (!x_.ok()) return;
  while (XPending(x_.get()) > 0) {
    XEvent event;
    XNextEvent(x_.get(), &event);
    if (event.type != KeyPress && event.type != KeyRelease) continue;
    if (keycode_ == 0 || static_cast<int>(event.xkey.keycode) != keycode_) continue;
    const bool pressed = event.type == KeyPress;
    if (pressed == down_) continue;  // a repeat of the held key
    down_ = pressed;
    on_key(pressed);
  }
}

}  // namespace zm
