/*
 * Picks the start-up file from the command line; with no argument or a failed stat there is none.
 */
#include "core/startup_file.hpp"

#include <sys/stat.h>

namespace zm {

std::optional<std::string> startup_path(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return std::nullopt;
  struct stat st {};
  if (::stat(argv[1].c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return argv[1];
}

}  // namespace zm
