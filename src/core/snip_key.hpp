// The snip key: the system-wide combination that starts a region snip. Specs are lower-case texts
// compared byte for byte; any text that is not one of them stands for no key (snipping by key is off).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/host_state.hpp"
#include "core/result.hpp"

namespace zm {

enum class SnipKeyName { c, s, space, f9 };

struct KeyCombo {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  SnipKeyName key = SnipKeyName::c;
  bool operator==(const KeyCombo&) const = default;
};

// The fallback order when the wanted key is held by another program ("f9" is never a fallback).
inline constexpr std::array<std::string_view, 5> SNIP_KEY_CHOICES = {"ctrl+alt+c", "ctrl+space", "ctrl+shift+f9",
                                                                     "ctrl+shift+s", "alt+c"};

std::optional<KeyCombo> parse_snip_key(std::string_view spec);

// "Ctrl+Alt+C" and the like; "That key" for "f9" and for a spec that stands for no key.
std::string snip_key_label(std::string_view spec);

// What the host needs of the system's global keyboard shortcuts.
class ShortcutService {
 public:
  virtual ~ShortcutService() = default;
  // Drops every combination this program holds.
  virtual void unregister_all() = 0;
  // Fails when another program holds the combination.
  virtual Result<void> register_combo(const KeyCombo& combo) = 0;
};

// Drops every registration, then registers the combination the key text names; a key text that
// stands for no key succeeds with nothing registered.
Result<void> register_snip_key(ShortcutService& service, std::string_view spec);

// Registers the wanted key, or the first free fallback with the problem text that says so.
KeyStatus choose_snip_key(ShortcutService& service, std::string_view wanted);

// {"active":"…","problem":"…"}
std::string write_key_state_json(const std::string& active, const std::string& problem);

}  // namespace zm
