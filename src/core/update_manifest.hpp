#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace zm {

// Version order: one to four dot-separated numbers, then optionally "-" and pre-release labels
// (dot-separated; numbers compare as numbers and rank below words). A pre-release ranks below
// its release; missing numbers count as 0. Answers <0, 0 or >0 as a is older, equal or newer.
Result<int> compare_versions(std::string_view a, std::string_view b);

// Update addresses come from the network and from build settings: only https is accepted.
Result<void> require_https(std::string_view url);

// What the update server offers this target. `signature` is the package's minisign signature
// file, base64-encoded; the version and notes are the server's text, shown as text only.
struct UpdateOffer {
  std::string version;
  std::string notes;
  std::string url;
  std::string signature;
};

// Reads the server's answer, {"version", "notes", "platforms": {target: {"url", "signature"}}};
// no offer when its version is not newer than `current`.
Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view json, std::string_view target,
                                                        std::string_view current);

}  // namespace zm
