#include "core/save_temporaries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/path_join.hpp"

namespace zm {
namespace {

// Open-file-description locks rather than process locks: a second save of this same process must see
// the hold, and closing its own descriptor must not drop the first save's hold.
bool lock(int fd, short type, int command) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return ::fcntl(fd, command, &range) == 0;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void remove_if_stale(int folder, const char* name) {
  // Reading is enough to test the hold; a file of mode 0200 is opened for writing instead.
  short type = F_RDLCK;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(folder, name, O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) {
    type = F_WRLCK;
    fd = ::openat(folder, name, O_WRONLY | kFlags);
  }
  if (fd < 0) return;
  struct stat held {}, named {};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
      lock(fd, type, F_OFD_SETLK) &&
      // The name may have passed to a new file since it was opened: only the file we hold goes.
      ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named)) {
    ::unlinkat(folder, name, 0);
  }
  ::close(fd);
}

}  // namespace

void hold_while_writing(int fd) {
  // Waits only for a cleaner that holds the file for a moment.
  while (!lock(fd, F_WRLCK, F_OFD_SETLKW) && errno == EINTR) {
  }
}

int make_named_temporary(const std::string& folder, std::string& name) {
  for (int tries = 0; tries < 100; ++tries) {
    name = join_path(folder, std::string(kSaveTemporaryPrefix) + "XXXXXX");
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    hold_while_writing(fd);
    // It had its name a moment before it was held, long enough for a cleaner to take it for stale.
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) != 0) {
      const int err = errno;
      ::unlink(name.c_str());
      ::close(fd);
      errno = err;
      return -1;
    }
    if (::lstat(name.c_str(), &named) == 0 && same_file(mine, named)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

void remove_stale_temporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!std::string_view(entry->d_name).starts_with(kSaveTemporaryPrefix)) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    remove_if_stale(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

}  // namespace zm
