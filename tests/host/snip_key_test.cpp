/*
 * Follows the snip key from its text form to a registered combination, and on to the stored
 * records, log lines and replies. A fake shortcut service refuses combinations listed as held and
 * remembers what is registered, so the tests can compare the reported key with the one really in
 * force. The later tests go through the command table, the start-up step and the press handler,
 * where the active key and the problem text must agree across reply, state and log.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "command_call.hpp"
#include "core/snip_key_commands.hpp"

namespace zm {
namespace {

// Stands in for the system: combinations in `held` belong to another program.
class FakeShortcuts : public ShortcutService {
 public:
  std::vector<std::string> held_labels;  // by label, to keep the cases readable
  std::vector<KeyCombo> registered;

  // Emptying the list makes `registered` show what is in force now and not a history of attempts.
  void unregister_all() override { registered.clear(); }
  Result<void> register_combo(const KeyCombo& combo) override {
    // Held entries must use the lower-case spelling of label_of, such as "ctrl+space";
    // "Ctrl+Space" would match nothing. A refused combination is not added to `registered`.
    for (const auto& label : held_labels)
      if (label_of(combo) == label) return Result<void>::failure("BadAccess");
    registered.push_back(combo);
    return {};
  }

  // Works backwards: it parses the known specs one by one and returns the one that gives the same
  // combination. Anything outside the list becomes "?", so a new key used in a test must be added
  // here too.
  static std::string label_of(const KeyCombo& c) {
    for (std::string_view spec : {"ctrl+alt+c", "ctrl+space", "alt+c", "ctrl+shift+f9", "ctrl+shift+s", "f9"})
      if (parse_snip_key(spec) == c) return std::string(spec);
    return "?";
  }
};

TEST(SnipKey, SpecsCombinationsAndLabels) {
  struct Case {
    const char* spec;
    std::optional<KeyCombo> combo;
    const char* label;
  };
  // The three flags stand for ctrl, alt and shift, in that order, as the rows show. Parsing and
  // labelling accept different sets: "f9" parses but is labelled "That key", like the specs that
  // do not parse. The order of the modifiers is fixed, so "alt+ctrl+c" is refused.
  const Case cases[] = {
      {"ctrl+alt+c", KeyCombo{true, true, false, SnipKeyName::c}, "Ctrl+Alt+C"},
      {"ctrl+space", KeyCombo{true, false, false, SnipKeyName::space}, "Ctrl+Space"},
      {"alt+c", KeyCombo{false, true, false, SnipKeyName::c}, "Alt+C"},
      {"ctrl+shift+f9", KeyCombo{true, false, true, SnipKeyName::f9}, "Ctrl+Shift+F9"},
      {"ctrl+shift+s", KeyCombo{true, false, true, SnipKeyName::s}, "Ctrl+Shift+S"},
      {"f9", KeyCombo{false, false, false, SnipKeyName::f9}, "That key"},
      {"", std::nullopt, "That key"},
      {"Ctrl+Alt+C", std::nullopt, "That key"},  // byte for byte: the command lowers the case first
      {"ctrl+alt+c ", std::nullopt, "That key"},
      {"alt+ctrl+c", std::nullopt, "That key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(parse_snip_key(c.spec), c.combo);
    EXPECT_EQ(snip_key_label(c.spec), c.label);
  }
}

TEST(SnipKey, ChoosesTheWantedKeyOrTheFirstFreeFallback) {
  const std::string taken_over = " is already being used by another program, so ";
  const std::string tail = " is snipping instead. Pick a different one here if you would rather.";
  struct Case {
    const char* wanted;
    std::vector<std::string> held;
    KeyStatus expected;
  };
  // For wanted "alt+c" the holders also have ctrl+alt+c and ctrl+space, so the choice moves on to
  // ctrl+shift+f9. An empty or unknown spec gives no key and no problem text, so it does not
  // trigger a fallback.
  const Case cases[] = {
      {"ctrl+alt+c", {}, {"ctrl+alt+c", ""}},
      {"ctrl+space", {"ctrl+space"}, {"ctrl+alt+c", "Ctrl+Space" + taken_over + "Ctrl+Alt+C" + tail}},
      // The wanted entry is skipped, not retried.
      {"ctrl+alt+c", {"ctrl+alt+c"}, {"ctrl+space", "Ctrl+Alt+C" + taken_over + "Ctrl+Space" + tail}},
      {"f9", {"f9"}, {"ctrl+alt+c", "That key" + taken_over + "Ctrl+Alt+C" + tail}},
      {"alt+c", {"alt+c", "ctrl+alt+c", "ctrl+space"}, {"ctrl+shift+f9", "Alt+C" + taken_over + "Ctrl+Shift+F9" + tail}},
      {"", {}, {"", ""}},
      {"ctrl+q", {}, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    // A new service per case keeps an earlier registration from satisfying the size check below.
    FakeShortcuts keys;
    keys.held_labels = c.held;
    const KeyStatus got = choose_snip_key(keys, c.wanted);
    EXPECT_EQ(got.active, c.expected.active);
    EXPECT_EQ(got.problem, c.expected.problem);
    // At most one combination at a time: the one in force.
    if (got.active.empty()) {
      EXPECT_TRUE(keys.registered.empty());
    } else {
      ASSERT_EQ(keys.registered.size(), 1u);
      // Compares the combination actually registered with the reported spec, so a right answer
      // with the wrong key in force would fail.
      EXPECT_EQ(FakeShortcuts::label_of(keys.registered[0]), got.active);
    }
  }
}

TEST(SnipKey, EveryKeyHeldLeavesNoneRegisteredNotEvenTheOldOne) {
  FakeShortcuts keys;
  ASSERT_EQ(choose_snip_key(keys, "ctrl+alt+c").active, "ctrl+alt+c");
  // Ctrl+Alt+C is now reported as held as well, so the key registered a moment ago cannot be won
  // back.
  keys.held_labels = {"ctrl+alt+c", "ctrl+space", "alt+c", "ctrl+shift+f9", "ctrl+shift+s", "f9"};
  const KeyStatus got = choose_snip_key(keys, "ctrl+shift+s");
  EXPECT_EQ(got.active, "");
  EXPECT_EQ(got.problem,
            "Ctrl+Shift+S is already being used by another program, and so is every other key offered. Use the "
            "Snip button instead.");
  // The failed choice must not leave the earlier Ctrl+Alt+C working while the answer says that no
  // key is active.
  EXPECT_TRUE(keys.registered.empty());
}

// Joins the commands to a fake service and a log that tests can read. The log callback captures
// `this`, so a rig must stay where it was built and not be copied or moved.
struct CommandRig {
  HostState state;
  FakeShortcuts keys;
  std::vector<std::string> log;
  CommandTable table;
  CommandRig() {
    add_snip_key_commands(table, state, keys, [this](std::string_view l) { log.emplace_back(l); });
  }
  // Takes the arguments as JSON text; text that does not parse throws here, before the command is
  // reached.
  Reply call(std::string_view name, const char* args) {
    return testing::call_command(table, name, nlohmann::json::parse(args));
  }
};

TEST(SnipKeyCommands, SetGrabHotkeyLowersTheSpecLogsItAsSentAndStoresBothRecords) {
  CommandRig rig;
  EXPECT_EQ(rig.call("set_grab_hotkey", R"({"spec":"CTRL+ALT+C"})").body, R"({"active":"ctrl+alt+c","problem":""})");
  // The log keeps the spelling that was sent while the active key is in lower case. "ok" takes the
  // place of an empty problem text.
  EXPECT_EQ(rig.log.back(), "  rs  | key asked 'CTRL+ALT+C' -> active 'ctrl+alt+c' ok");
  EXPECT_EQ(rig.call("grab_problem", "{}").body, "null");

  rig.keys.held_labels = {"ctrl+space"};
  const Reply r = rig.call("set_grab_hotkey", R"({"spec":"ctrl+space"})");
  const std::string problem =
      "Ctrl+Space is already being used by another program, so Ctrl+Alt+C is snipping instead. Pick a different one "
      "here if you would rather.";
  EXPECT_EQ(r.body, write_key_state_json("ctrl+alt+c", problem));
  EXPECT_EQ(rig.log.back(), "  rs  | key asked 'ctrl+space' -> active 'ctrl+alt+c' " + problem);
  // The stored record must answer exactly what the set call answered; the problem is also kept in
  // a record of its own.
  EXPECT_EQ(rig.call("grab_key_state", "{}").body, r.body);
  EXPECT_EQ(rig.call("grab_problem", "{}").body, nlohmann::json(problem).dump());

  // An empty spec switches the key off: the registration goes, and the problem left by the
  // previous call is cleared.
  EXPECT_EQ(rig.call("set_grab_hotkey", R"({"spec":""})").body, R"({"active":"","problem":""})");
  EXPECT_TRUE(rig.keys.registered.empty());
  EXPECT_EQ(rig.call("grab_problem", "{}").body, "null");
  EXPECT_EQ(rig.call("set_grab_hotkey", "{}").kind, Reply::Kind::error) << "no spec: nothing changes";
  // Three calls carried a spec and logged one line each; the queries and the refused call added
  // none.
  EXPECT_EQ(rig.log.size(), 3u);
}

TEST(SnipKeyCommands, TheSetupStepRegistersTheDefaultAndLogsTheKeyInForce) {
  CommandRig rig;
  rig.keys.held_labels = {"ctrl+alt+c"};
  // Called directly, without a command. The default is Ctrl+Alt+C, which is held here, so the step
  // settles on Ctrl+Space and stores both the key and the problem.
  install_default_snip_key(rig.state, rig.keys, [&](std::string_view l) { rig.log.emplace_back(l); });
  ASSERT_EQ(rig.log.size(), 1u);
  EXPECT_EQ(rig.log[0],
            "=== snip key: active 'ctrl+space' Ctrl+Alt+C is already being used by another program, so Ctrl+Space is "
            "snipping instead. Pick a different one here if you would rather.");
  EXPECT_EQ(rig.state.key_state.get().active, "ctrl+space");
  EXPECT_TRUE(rig.state.key_problem.get().has_value());
}

TEST(SnipKeyCommands, OnlyAPressLogsAndTellsThePage) {
  std::vector<std::string> log, sent;
  const LogLine to_log = [&](std::string_view l) { log.emplace_back(l); };
  const SendEvent send = [&](std::string_view name, std::string payload) { sent.push_back(std::string(name) + " " + payload); };
  // The call with false comes first and must leave both lists empty; the exact comparisons below
  // would show an extra entry.
  on_snip_key(false, to_log, send);
  on_snip_key(true, to_log, send);
  EXPECT_EQ(log, std::vector<std::string>{"  rs  | snip key pressed"});
  EXPECT_EQ(sent, std::vector<std::string>{"snip-hotkey null"});
}

}  // namespace
}  // namespace zm
