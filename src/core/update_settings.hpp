#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/environment.hpp"

namespace zm {

// Where this copy looks for updates and whom it trusts: the build settings, unless a test names
// its own (see `update_settings`).
struct UpdateSettings {
  std::string endpoint;    // https address with {{target}}, {{arch}} and {{current_version}} to fill in
  std::string public_key;  // minisign public key file, base64
  std::string ca_file;     // certificates to trust instead of the system's; empty: the system's
};

// The build settings. End-to-end tests only: ZENTREL_TEST_UPDATE_ENDPOINT, ZENTREL_TEST_UPDATE_KEY and
// ZENTREL_TEST_CA_FILE, each read only when set, point the updater at a local server with a key and a
// certificate made for the test. Whoever can set them can already run programs as the user.
UpdateSettings update_settings(const EnvLookup& env);

// Updates are offered only with a key to check packages against and a secure address to ask.
bool updates_configured(const UpdateSettings& settings);

// This build's target and processor, as the update server names them.
inline constexpr std::string_view kUpdateTarget = "linux";
std::string_view update_arch();
// The key under which the server's manifest lists this build's package: "linux-x86_64".
std::string update_platform_key();

// The endpoint with its placeholders filled in (each value percent-encoded).
std::string update_check_address(std::string_view endpoint, std::string_view current_version);

}  // namespace zm
