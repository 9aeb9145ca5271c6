#pragma once
// Runs part of a test in a child process: for limits and identities that must not touch the test itself.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace zm::testing {

// Runs `prepare` (limits, another user), then `work` in a child process; answers what `work` answered,
// or how the child was killed.
inline std::string in_child(const std::function<void()>& prepare, const std::function<std::string()>& work) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    prepare();
    const std::string said = work();
    if (write(out[1], said.data(), said.size()) < 0) _exit(4);
    _exit(0);
  }
  close(out[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "killed by " + std::string(strsignal(WTERMSIG(status)));
  return said;
}

}  // namespace zm::testing
