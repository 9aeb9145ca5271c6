#pragma once
#include <string>

#include "core/result.hpp"

namespace zm {

// The single-copy guard: one socket per user and key, in $XDG_RUNTIME_DIR when it is a private
// folder of ours, else in the abstract namespace, where anyone may connect or squat a name and
// the peer's user id is what keeps users apart. Needs no display.
struct SingleCopy {
  bool handed_over = false;  // a running copy took the message: this copy ends
  int listener = -1;         // this copy runs: hand-overs arrive here (-1: no guard could be had)
  std::string address;       // for the log: the socket's path, or "@name" when abstract
};

// Hands `message` to the running copy, or becomes the running copy. Never fails: without a
// usable socket the program simply runs unguarded.
SingleCopy claim_single_copy(const std::string& key, const std::string& message);

// Accepts one waiting connection and reads its whole message (at most `max_bytes`); a peer of
// another user is refused before anything is read.
Result<std::string> take_hand_over(int listener, size_t max_bytes);

}  // namespace zm
