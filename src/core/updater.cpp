/*
 * Carries an offer from a check to a later install. A check drops the old offer, fetches the
 * manifest and stores what it finds; an install copies the stored offer, downloads the package,
 * verifies it and only then hands it on to be put in place. m_ guards the offer alone and is not
 * held during network work, while installing_ is held for a whole install.
 */
#include "core/updater.hpp"

#include "core/minisign.hpp"

namespace zm {

Updater::Updater(UpdateSettings settings, std::string current_version, FetchHttps fetch, InstallPackage install)
    : settings_(std::move(settings)),
      current_version_(std::move(current_version)),
      fetch_(std::move(fetch)),
      install_(std::move(install)) {}

Result<UpdateCheck> Updater::check() {
  {
    // An offer that a newer check could not confirm is no longer installed.
    std::lock_guard lock(m_);
    offer_.reset();
  }
  const auto address = update_check_address(settings_.endpoint, current_version_);
  // Tests the address after filling, since that is the one fetched.
  if (auto secure = require_https(address); !secure) return Result<UpdateCheck>::failure(secure.error());
  const auto answer = fetch_(address, kManifestLimits);
  if (!answer) return Result<UpdateCheck>::failure(answer.error());
  auto offer = read_update_manifest(answer.value(), update_platform_key(), current_version_);
  if (!offer) return Result<UpdateCheck>::failure(offer.error());
  if (!offer.value()) return UpdateCheck{};
  UpdateCheck found{true, offer.value()->version, offer.value()->notes};
  std::lock_guard lock(m_);
  offer_ = std::move(offer.value());
  return found;
}

Result<void> Updater::install() {
  // Does not wait: a second install fails at once instead of downloading the package again.
  std::unique_lock busy(installing_, std::try_to_lock);
  if (!busy.owns_lock()) return Result<void>::failure("The update is already being installed.");
  std::optional<UpdateOffer> offer;
  {
    std::lock_guard lock(m_);
    offer = offer_;
  }
  if (!offer) return Result<void>::failure("There is no update to install: check for updates first.");
  const auto package = fetch_(offer->url, kPackageLimits);
  if (!package) return Result<void>::failure("The update could not be downloaded: " + package.error());
  if (auto valid = verify_minisign(package.value(), offer->signature, settings_.public_key, offer->version); !valid)
    return valid;
  if (auto installed = install_(package.value()); !installed)
    return Result<void>::failure("The update could not be installed: " + installed.error());
  // Only success clears the offer here; after a failed download, verification or installation it
  // stays, so the install can be tried again.
  std::lock_guard lock(m_);
  offer_.reset();
  return {};
}

}  // namespace zm
