#include "core/app_config.hpp"

#include "core/build_settings.hpp"

namespace zm {

const AppConfig& app_config() {
  static const AppConfig config{
      "Zentrel Markup",
      kBuildVersion,
      "zentrel-markup",
      "Zentrel Markup - drawing markup and review",
      kBuildAppIdentifier,
      "zentrel",
      "zentrel://app",
      {"main", "index.html", "Zentrel Markup", 1400, 900, 900, 600},
      {"help", "help.html", "Zentrel Markup — User manual", 980, 860, 420, 400},
      // Scripts only from our own files (and inline ones by hash): neither a crafted PDF nor
      // injected markup may run script in a page that can read and write files.
      "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
      "script-src 'self'; connect-src 'self'",
  };
  return config;
}

std::string policy_with_script_hashes(std::string_view policy, const std::vector<std::string>& hash_sources) {
  std::string out(policy);
  if (hash_sources.empty()) return out;
  const std::string directive = "script-src 'self'";
  const auto at = out.find(directive);
  if (at == std::string::npos) return out;
  std::string extra;
  for (const auto& h : hash_sources) extra += " " + h;
  out.insert(at + directive.size(), extra);
  return out;
}

}  // namespace zm
