#pragma once
#include <filesystem>

#include "core/environment.hpp"
#include "core/result.hpp"

namespace zm {

// The host's own folder: $XDG_STATE_HOME/ZentrelMarkup, else ~/.local/state/ZentrelMarkup, else
// ZentrelMarkup-<user id> in the temporary folder. Only absolute, valid UTF-8 variables count.
std::filesystem::path data_folder_path(const EnvLookup& env);

// The same path, made to exist on every call. Only a folder of our own (not a link, not another
// user's) is answered, and it is made private to us; anything else answers why not.
Result<std::filesystem::path> app_data_dir(const EnvLookup& env = process_env());

// Where the web view keeps local storage and IndexedDB (data) and its caches, keyed by the
// application identifier: $XDG_DATA_HOME/<id> (else ~/.local/share/<id>) and $XDG_CACHE_HOME/<id>
// (else ~/.cache/<id>); under the data folder when there is no home.
struct WebStoragePaths {
  std::filesystem::path data;
  std::filesystem::path cache;
};
WebStoragePaths web_storage_paths(const EnvLookup& env, const std::string& identifier);

}  // namespace zm
