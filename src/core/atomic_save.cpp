#include "core/atomic_save.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>

#include "core/os_error.hpp"
#include "core/path_join.hpp"
#include "core/save_temporaries.hpp"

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

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, answering whether the close (the last chance for a write error) succeeded.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

Result<void> failure(int err) { return Result<void>::failure(os_error_text(err)); }

// A file with no name in `folder`: if the process dies before it is linked in, nothing is left behind.
// -1 where the file system cannot make one.
int open_unnamed(const std::string& folder, mode_t mode) {
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Gives the unnamed file a fresh name beside the target, ready to be renamed over it.
Result<std::string> link_unnamed(int fd, const std::string& folder) {
  const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", random());
    std::string name = join_path(folder, std::string(kSaveTemporaryPrefix) + suffix);
    if (::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) return Result<std::string>::failure(os_error_text(errno));
  }
  return Result<std::string>::failure(os_error_text(EEXIST));
}

// The new content in a temporary file of the folder, then renamed over the target. Answers nothing, and
// leaves nothing behind, when the temporary file cannot be made there or cannot take the existing
// target's owner and group: then only writing in place keeps the file what it is.
std::optional<Result<void>> replace_by_rename(const std::string& target, std::string_view bytes,
                                              const struct stat* existing,
                                              Temporary temporary = Temporary::unnamed_where_offered) {
  const std::string folder = folder_of(target);
  const mode_t mode = existing ? (existing->st_mode & 07777) : default_mode();
  remove_stale_temporaries(folder);
  std::string named;  // the temporary file's name once it has one
  int raw = -1;
  if (temporary == Temporary::unnamed_where_offered) {
    raw = open_unnamed(folder, mode);
    if (raw >= 0) hold_while_writing(raw);
  }
  if (raw < 0 && (temporary == Temporary::named || (errno != EACCES && errno != EPERM))) {
    // Not offered by this file system: a named temporary file, removed on every failure we live through
    // and, after a failure we do not live through, by a later save to this folder.
    raw = make_named_temporary(folder, named);
  }
  if (raw < 0) {
    if (existing && (errno == EACCES || errno == EPERM)) return std::nullopt;  // a folder closed to us
    return failure(errno);
  }
  Fd fd(raw);
  const auto fail = [&](int err) {
    if (!named.empty()) ::unlink(named.c_str());
    return failure(err);
  };
  if (existing && (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) &&
      ::fchown(fd.get(), existing->st_uid, existing->st_gid) != 0) {
    if (!named.empty()) ::unlink(named.c_str());
    return std::nullopt;
  }
  if (!write_all(fd.get(), bytes)) return fail(errno);
  if (::fchmod(fd.get(), mode) != 0) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (named.empty()) {
    auto linked = link_unnamed(fd.get(), folder);
    if (!linked) return Result<void>::failure(linked.error());
    named = std::move(linked.value());
  }
  if (!fd.close()) return fail(errno);
  if (::rename(named.c_str(), target.c_str()) != 0) return fail(errno);
  // The rename itself is durable once the folder is flushed.
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return Result<void>();
}

// Rewrites the file through the descriptor already open for writing: it stays the same file, with its
// owner, group and every hard link.
Result<void> replace_in_place(int fd, std::string_view bytes) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failure(errno);
  if (::ftruncate(fd, 0) != 0) return failure(errno);
  if (!write_all(fd, bytes)) return failure(errno);
  if (::fsync(fd) != 0) return failure(errno);
  return {};
}

}  // namespace

Result<void> replace_file(const std::string& path, std::string_view bytes, Temporary temporary) {
  const auto target = real_target(path);
  if (!target) return failure(errno);
  // Opening for writing asks the system exactly what a plain write would be allowed; not blocking, so a
  // named pipe cannot hold the save.
  Fd existing(::open(target->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (existing.get() < 0) {
    if (errno != ENOENT) return failure(errno);
    return *replace_by_rename(*target, bytes, nullptr, temporary);
  }
  struct stat st {};
  if (::fstat(existing.get(), &st) != 0) return failure(errno);
  if (!S_ISREG(st.st_mode)) return Result<void>::failure("not a regular file");
  // A rename would cut the file off from its other names.
  if (st.st_nlink > 1) return replace_in_place(existing.get(), bytes);
  if (auto replaced = replace_by_rename(*target, bytes, &st, temporary)) return *replaced;
  return replace_in_place(existing.get(), bytes);
}

Result<void> replace_program_file(const std::string& path, std::string_view bytes) {
  const auto target = real_target(path);
  if (!target) return failure(errno);
  struct stat st {};
  if (::stat(target->c_str(), &st) != 0) return failure(errno);
  if (!S_ISREG(st.st_mode)) return Result<void>::failure("not a regular file");
  if (auto replaced = replace_by_rename(*target, bytes, &st)) return *replaced;
  return failure(EACCES);
}

bool can_replace_program_file(const std::string& path) {
  const auto target = real_target(path);
  struct stat st {};
  return target && ::stat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
         ::access(folder_of(*target).c_str(), W_OK | X_OK) == 0;
}

}  // namespace zm
