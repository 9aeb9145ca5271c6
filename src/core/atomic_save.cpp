#include "core/atomic_save.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/os_error.hpp"

namespace zm {
namespace {

// Follows links (also dangling ones) to the path that is really written.
std::optional<std::string> real_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) return path;  // not a link, or nothing there yet
      return std::nullopt;
    }
    std::string link(buf, static_cast<size_t>(n));
    if (link.empty() || link[0] != '/') {
      const auto slash = path.find_last_of('/');
      link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
    path = std::move(link);
  }
  errno = ELOOP;
  return std::nullopt;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The mode a new file gets. The umask is read, not set and restored, because setting it races
// with other threads creating files.
mode_t default_mode() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(f);
  }
  return 0666 & ~mask;
}

}  // namespace

Result<void> replace_file(const std::string& path, std::string_view bytes) {
  const auto fail_with = [](int err) { return Result<void>::failure(os_error_text(err)); };
  const auto target = real_target(path);
  if (!target) return fail_with(errno);
  const std::string folder = folder_of(*target);

  struct stat st {};
  const bool existed = ::stat(target->c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return fail_with(EISDIR);
  const mode_t mode = existed ? (st.st_mode & 07777) : default_mode();

  std::string tmp = folder + "/.zentrel-save-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail_with(errno);
  const auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail_with(err);
  };
  if (!write_all(fd, bytes)) return fail(errno);
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail_with(err);
  }
  if (::rename(tmp.c_str(), target->c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail_with(err);
  }
  // The rename itself is durable once the folder is flushed.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace zm
