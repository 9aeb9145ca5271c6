#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/update_manifest.hpp"
#include "core/update_settings.hpp"

namespace zm {

// How much one download may bring and for how long; 0 seconds: no limit but the transport's own
// guard against a stalled connection.
struct FetchLimits {
  size_t max_bytes;
  long total_seconds;
};
inline constexpr FetchLimits kManifestLimits{1024 * 1024, 30};
inline constexpr FetchLimits kPackageLimits{256 * 1024 * 1024, 0};

// Downloads one https address, verifying the server; the error is plain English.
using FetchHttps = std::function<Result<std::string>(const std::string& url, const FetchLimits& limits)>;
// Puts a verified package in place of the program.
using InstallPackage = std::function<Result<void>(std::string_view package)>;

struct UpdateCheck {
  bool available = false;
  std::string version;  // the offered version; empty when none
  std::string notes;
};

// The self-updater: asks the server, remembers its offer and installs that offer on request. The
// package is the program file itself (the page files are compiled in), which replaces the running
// one only after its signature, made for the offered version, checks out. Safe to call from
// several threads; one install runs at a time.
class Updater {
 public:
  Updater(UpdateSettings settings, std::string current_version, FetchHttps fetch, InstallPackage install);

  Result<UpdateCheck> check();
  // Downloads, verifies and installs the offer of the last check.
  Result<void> install();

 private:
  UpdateSettings settings_;
  std::string current_version_;
  FetchHttps fetch_;
  InstallPackage install_;
  std::mutex m_;
  std::optional<UpdateOffer> offer_;  // guarded by m_
  std::mutex installing_;
};

}  // namespace zm
