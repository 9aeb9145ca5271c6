#include "core/data_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.hpp"
#include "core/utf8.hpp"

namespace zm {
namespace {

constexpr const char* kFolderName = "ZentrelMarkup";

std::optional<std::filesystem::path> absolute_var(const EnvLookup& env, const char* name) {
  auto v = env(name);
  if (!v || v->empty() || (*v)[0] != '/' || !is_valid_utf8(*v)) return std::nullopt;
  return std::filesystem::path(*v);
}

}  // namespace

std::filesystem::path data_folder_path(const EnvLookup& env) {
  if (auto state = absolute_var(env, "XDG_STATE_HOME")) return *state / kFolderName;
  if (auto home = absolute_var(env, "HOME")) return *home / ".local" / "state" / kFolderName;
  // The temporary folder is shared by every user: ours is named by our user id.
  auto tmp = absolute_var(env, "TMPDIR").value_or("/tmp");
  return tmp / (std::string(kFolderName) + "-" + std::to_string(::geteuid()));
}

WebStoragePaths web_storage_paths(const EnvLookup& env, const std::string& identifier) {
  const auto home = absolute_var(env, "HOME");
  const auto base = [&](const char* var, const char* under_home, const char* fallback) {
    if (auto v = absolute_var(env, var)) return *v / identifier;
    if (home) return *home / under_home / identifier;
    return data_folder_path(env) / fallback;
  };
  return {base("XDG_DATA_HOME", ".local/share", "web-data"), base("XDG_CACHE_HOME", ".cache", "web-cache")};
}

Result<std::filesystem::path> app_data_dir(const EnvLookup& env) {
  auto dir = data_folder_path(env);
  const auto refuse = [&](const std::string& why) {
    return Result<std::filesystem::path>::failure("The data folder " + dir.string() + " " + why + ".");
  };
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  // Created alone so that only the final folder gets the private mode.
  ::mkdir(dir.c_str(), 0700);
  // Whatever was there already must be our own folder, not a link or another user's folder.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return refuse("cannot be used: " + os_error_text(errno));
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  const bool ours = stated && st.st_uid == ::geteuid();
  if (ours && (st.st_mode & 077) != 0) ::fchmod(fd, 0700);
  ::close(fd);
  if (!ours) return refuse("belongs to another user");
  return dir;
}

}  // namespace zm
