#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zm {

struct WindowConfig {
  std::string label;
  std::string page;
  std::string title;
  int width;
  int height;
  int min_width;
  int min_height;
};

// Everything the program fixes when it is built; it has no configuration file.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string package_name;
  std::string description;
  std::string identifier;  // reverse-domain name: names the single-copy lock and keys web storage
  std::string scheme;      // the URI scheme the page files are served under
  std::string origin;      // scheme://host of our own pages
  WindowConfig main_window;
  WindowConfig help_window;  // the manual, in a window of its own
  std::string content_security_policy;  // without the hashes of a page's inline scripts
};

const AppConfig& app_config();

// The policy sent with one page: script-src also allows the page's own inline scripts, by hash
// ("'sha256-…'" sources).
std::string policy_with_script_hashes(std::string_view policy, const std::vector<std::string>& hash_sources);

}  // namespace zm
