#include "platform/single_copy.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/path_join.hpp"

namespace zm {
namespace {

struct Address {
  sockaddr_un addr{};
  socklen_t size = 0;
  bool abstract = false;
  std::string shown;
};

// $XDG_RUNTIME_DIR counts only when it is an absolute folder of ours that no one else can enter.
std::optional<std::string> private_runtime_dir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || dir[0] != '/') return std::nullopt;
  struct stat st {};
  if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return std::nullopt;
  return std::string(dir);
}

std::optional<Address> address_for(const std::string& key) {
  Address a;
  a.addr.sun_family = AF_UNIX;
  std::string name;
  if (const auto dir = private_runtime_dir()) {
    name = join_path(*dir, key + ".sock");
    a.shown = name;
  } else {
    // The user id keeps two users' names apart; the peer check keeps them from each other.
    name = key + "." + std::to_string(::getuid());
    a.shown = "@" + name;
    a.abstract = true;
  }
  const size_t offset = a.abstract ? 1 : 0;
  if (name.size() + offset >= sizeof a.addr.sun_path) return std::nullopt;
  std::memcpy(a.addr.sun_path + offset, name.data(), name.size());
  a.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (a.abstract ? 0 : 1));
  return a;
}

bool peer_is_us(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

bool send_all(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Connected to a running copy of ours: hand the message over. A socket held by another user is
// never told our command line.
enum class Reach { handed_over, nobody, stranger };
Reach hand_over(const Address& a, const std::string& message) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Reach::nobody;
  Reach reach = Reach::nobody;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.size) == 0) {
    if (!peer_is_us(fd)) reach = Reach::stranger;
    else if (send_all(fd, message)) reach = Reach::handed_over;
  }
  ::close(fd);
  return reach;
}

int listen_on(const Address& a) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.size) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SingleCopy claim_single_copy(const std::string& key, const std::string& message) {
  const auto a = address_for(key);
  if (!a) return {};
  SingleCopy copy;
  copy.address = a->shown;
  // Twice: a copy starting at the same moment may bind between our connect and our bind.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Reach reach = hand_over(*a, message);
    if (reach == Reach::handed_over) {
      copy.handed_over = true;
      return copy;
    }
    if (reach == Reach::stranger) return copy;
    // Nobody answers: a socket file left by a copy that died is ours to replace.
    if (!a->abstract) ::unlink(a->addr.sun_path);
    copy.listener = listen_on(*a);
    if (copy.listener >= 0) return copy;
  }
  return copy;
}

Result<std::string> take_hand_over(int listener, size_t max_bytes) {
  const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return Result<std::string>::failure(std::string("accept failed: ") + std::strerror(errno));
  if (!peer_is_us(fd)) {
    ::close(fd);
    return Result<std::string>::failure("refused a connection from another user");
  }
  // A second copy writes its short message at once; a peer that stalls must not hold the loop.
  const timeval wait{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Result<std::string>::failure("the message did not arrive whole");
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > max_bytes) {
      ::close(fd);
      return Result<std::string>::failure("the message is too long");
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace zm
