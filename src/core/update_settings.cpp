/*
 * Supplies the updater's configuration and builds the address it asks. Build-time values are the
 * base, and environment values replace them one by one. The address comes from filling three
 * placeholders in the endpoint. The target and processor used there also form the key that is
 * looked up in the manifest.
 */
#include "core/update_settings.hpp"

#include "core/build_settings.hpp"
#include "core/update_manifest.hpp"

namespace zm {
namespace {

std::string percent_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    // These characters may stand in a URL as they are; any other byte becomes % and two hex
    // digits, so + (0x2B) turns into %2B.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void fill(std::string& text, std::string_view placeholder, std::string_view value) {
  const std::string encoded = percent_encoded(value);
  // The search resumes behind the inserted value. Encoding turns braces into %7B and %7D, so a
  // value cannot bring in a placeholder that a later fill would replace.
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + encoded.size()))
    text.replace(at, placeholder.size(), encoded);
}

}  // namespace

UpdateSettings update_settings(const EnvLookup& env) {
  UpdateSettings s{kBuildUpdateEndpoint, kBuildUpdatePublicKey, ""};
  if (auto v = env("ZENTREL_TEST_UPDATE_ENDPOINT")) s.endpoint = *v;
  if (auto v = env("ZENTREL_TEST_UPDATE_KEY")) s.public_key = *v;
  if (auto v = env("ZENTREL_TEST_CA_FILE")) s.ca_file = *v;
  return s;
}

bool updates_configured(const UpdateSettings& settings) {
  return !settings.public_key.empty() && require_https(settings.endpoint).ok();
}

std::string_view update_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7";
#else
  return "unknown";
#endif
}

std::string update_platform_key() { return std::string(kUpdateTarget) + "-" + std::string(update_arch()); }

std::string update_check_address(std::string_view endpoint, std::string_view current_version) {
  std::string address(endpoint);
  fill(address, "{{target}}", kUpdateTarget);
  fill(address, "{{arch}}", update_arch());
  fill(address, "{{current_version}}", current_version);
  return address;
}

}  // namespace zm
