/*
 * Turns key texts into combinations and picks one the system will grant. A fixed table gives each
 * spec its combination and label, and choose_snip_key tries the wanted key, then the fallbacks in
 * order, through register_snip_key. That function clears the service before each attempt, so a
 * fallback never adds to an earlier key. The KeyStatus that comes back carries the active spec and
 * a problem text, which is empty when the wanted key was granted or the text stands for no key.
 */
#include "core/snip_key.hpp"

#include <nlohmann/json.hpp>

namespace zm {
namespace {

struct KnownKey {
  std::string_view spec;
  KeyCombo combo;
  std::string_view label;
};

constexpr KnownKey kKnownKeys[] = {
    {"ctrl+alt+c", {true, true, false, SnipKeyName::c}, "Ctrl+Alt+C"},
    {"ctrl+space", {true, false, false, SnipKeyName::space}, "Ctrl+Space"},
    {"alt+c", {false, true, false, SnipKeyName::c}, "Alt+C"},
    {"ctrl+shift+f9", {true, false, true, SnipKeyName::f9}, "Ctrl+Shift+F9"},
    {"ctrl+shift+s", {true, false, true, SnipKeyName::s}, "Ctrl+Shift+S"},
    {"f9", {false, false, false, SnipKeyName::f9}, "That key"},
};

const KnownKey* find_key(std::string_view spec) {
  for (const auto& k : kKnownKeys)
    if (k.spec == spec) return &k;
  return nullptr;
}

}  // namespace

std::optional<KeyCombo> parse_snip_key(std::string_view spec) {
  const KnownKey* k = find_key(spec);
  if (!k) return std::nullopt;
  return k->combo;
}

std::string snip_key_label(std::string_view spec) {
  const KnownKey* k = find_key(spec);
  return std::string(k ? k->label : "That key");
}

Result<void> register_snip_key(ShortcutService& service, std::string_view spec) {
  // Comes before the parse, so that a text standing for no key also frees the key in force.
  service.unregister_all();
  const auto combo = parse_snip_key(spec);
  if (!combo) return {};
  return service.register_combo(*combo);
}

KeyStatus choose_snip_key(ShortcutService& service, std::string_view wanted) {
  if (!parse_snip_key(wanted)) {
    (void)register_snip_key(service, "");
    return {};
  }
  if (register_snip_key(service, wanted)) return {std::string(wanted), ""};
  const std::string wanted_label = snip_key_label(wanted);
  for (std::string_view fallback : SNIP_KEY_CHOICES) {
    // If "ctrl+space" is wanted but taken, "ctrl+alt+c" is tried first, and "ctrl+space" is
    // skipped when its turn comes.
    if (fallback == wanted || !register_snip_key(service, fallback)) continue;
    return {std::string(fallback), wanted_label + " is already being used by another program, so " +
                                       snip_key_label(fallback) +
                                       " is snipping instead. Pick a different one here if you would rather."};
  }
  // The last attempt may have left nothing registered, but make sure no earlier key survives.
  service.unregister_all();
  return {"", wanted_label +
                  " is already being used by another program, and so is every other key offered. Use the Snip "
                  "button instead."};
}

std::string write_key_state_json(const std::string& active, const std::string& problem) {
  // dump() quotes and escapes both texts.
  return "{\"active\":" + nlohmann::json(active).dump() + ",\"problem\":" + nlohmann::json(problem).dump() + "}";
}

}  // namespace zm
