// Drives the region snip without the desktop program, for the end-to-end tests: each line "snip" on
// standard input starts one; log lines and "snip-copied" events come out on standard output as
// "log: …" and "event: snip-copied …". It stays alive until its input ends, keeping the clipboard it owns,
// and then hands the clipboard to a clipboard manager as the desktop program does.
#include <iostream>
#include <mutex>
#include <string>

#include "platform/x11/clipboard.hpp"
#include "region_snip.hpp"

int main() {
  std::mutex out_lock;
  auto say = [&](const std::string& line) {
    std::lock_guard lock(out_lock);
    std::cout << line << std::endl;
  };
  const zm::SnipHost host{[&](std::string_view line) { say("log: " + std::string(line)); },
                          [&](const std::string& payload) { say("event: snip-copied " + payload); }};
  std::string command;
  while (std::getline(std::cin, command)) {
    if (command != "snip") continue;
    const auto started = zm::start_region_snip(host);
    say(started ? "answer: null" : "answer: error " + started.error());
  }
  zm::hand_clipboard_to_manager();
}
