#include "core/opened_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base64.hpp"
#include "core/os_error.hpp"
#include "core/path_text.hpp"
#include "core/utf8.hpp"

namespace zm {
namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Result<OpenedFile> read_error(const std::string& path, const std::string& why) {
  return Result<OpenedFile>::failure("Could not read " + path + ": " + why);
}

// A large buffer is first written in 4 KB pages one fault at a time, which costs more than
// reading the file into it (about 3 ms a megabyte on a virtual machine); 2 MB pages cut that to
// almost nothing. Only whole huge pages inside the buffer are asked for.
void prefer_huge_pages(char* data, size_t size) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::string mb(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

std::string file_name_of(std::string_view path) {
  while (true) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "a/." names "a"; "a/.." and "/" name no file.
    if (last == "." && slash != std::string_view::npos && slash > 0) {
      path = path.substr(0, slash);
      continue;
    }
    if (last.empty() || last == "." || last == "..") return "file";
    return utf8_lossy(last);
  }
}

Result<OpenedFile> load_file(const std::string& path) {
  // Not blocking: opening a named pipe would otherwise wait for a writer that may never come.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) return read_error(path, os_error_text(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return read_error(path, os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return read_error(path, os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return read_error(path, "not a regular file");
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
    return read_error(path, "the file is too large to open (" + mb(st.st_size) + "; the most is " +
                                mb(kMaxFileBytes) + ")");
  const size_t expected = static_cast<size_t>(st.st_size) + 1;  // one more byte shows the end
  // Read straight into the answer's buffer: a large file is copied once, not twice.
  std::string bytes;
  bytes.reserve(expected);
  prefer_huge_pages(bytes.data(), bytes.capacity());
  bytes.resize(expected);
  size_t used = 0;
  while (true) {
    if (used == bytes.size()) {
      if (used > kMaxFileBytes)
        return read_error(path, "the file is too large to open (the most is " + mb(kMaxFileBytes) + ")");
      bytes.resize(used * 2);
    }
    const ssize_t n = ::read(f.fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return read_error(path, os_error_text(errno));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return OpenedFile{file_name_of(path), path, std::move(bytes)};
}

void write_opened_file_json(const OpenedFile& file, std::string& out) {
  out += "{\"name\":";
  out += json_text(file.name);
  out += ",\"path\":";
  out += json_path(file.path);
  out += ",\"data_b64\":\"";
  base64_encode_append(file.bytes, out);  // base64 needs no escaping
  out += "\"}";
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace zm
