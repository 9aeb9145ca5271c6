#include "platform/relaunch.hpp"

#include <linux/close_range.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.hpp"

namespace zm {

std::optional<std::string> running_program_file() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::nullopt;
  std::string path(buf, static_cast<size_t>(n));
  if (path.ends_with(" (deleted)")) return std::nullopt;
  return path;
}

std::string relaunch_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Nothing of this run passes to the next: a descriptor some library opened without close-on-exec
  // would otherwise live on in it.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execv(program.c_str(), argv.data());
  return "The program could not be started again: " + os_error_text(errno);
}

}  // namespace zm
