/*
 * Decides whether a server's JSON answer holds an update worth offering. The version in it is
 * first ordered against the running one, and only a newer one leads on to the target's entry, its
 * address and its signature. Malformed JSON, versions and addresses come back as failed results
 * with a message. The signature is only required to be present here, not verified.
 */
#include "core/update_manifest.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace zm {
namespace {

// After parsing there are exactly four numbers, short forms being padded with zeros, so that two
// versions compare part by part.
struct Version {
  std::vector<uint32_t> numbers;
  std::vector<std::string> labels;  // empty: a release
};

// Keeps empty parts, which the callers then reject: "1..2" gives "1", "" and "2". The parts are
// views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (size_t at; (at = text.find(by)) != std::string_view::npos; text.remove_prefix(at + 1))
    parts.push_back(text.substr(0, at));
  parts.push_back(text);
  return parts;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<Version> parse_version(std::string_view text) {
  Version v;
  const size_t dash = text.find('-');
  const auto numbers = split(text.substr(0, dash), '.');
  if (numbers.size() > 4) return std::nullopt;
  for (auto n : numbers) {
    // With nine digits at most, the largest part, 999999999, fits uint32_t and stoul cannot
    // overflow.
    if (!all_digits(n) || n.size() > 9) return std::nullopt;
    v.numbers.push_back(static_cast<uint32_t>(std::stoul(std::string(n))));
  }
  v.numbers.resize(4, 0);
  if (dash == std::string_view::npos) return v;
  // Only the first dash separates; later ones belong to labels. "1.2-" leaves one empty label and
  // is refused.
  for (auto label : split(text.substr(dash + 1), '.')) {
    if (label.empty() || !std::all_of(label.begin(), label.end(), [](unsigned char c) {
          return std::isalnum(c) || c == '-';
        }))
      return std::nullopt;
    v.labels.emplace_back(label);
  }
  return v;
}

// Labels "2" and "10" differ in length, so 2 ranks lower; compared as text it would rank higher.
int compare_labels(const std::string& a, const std::string& b) {
  const bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) {
    // As numbers of any length: the longer is larger, else the digits decide.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  }
  if (na != nb) return na ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

}  // namespace

Result<int> compare_versions(std::string_view a, std::string_view b) {
  const auto va = parse_version(a), vb = parse_version(b);
  if (!va || !vb) return Result<int>::failure("\"" + std::string(va ? b : a) + "\" is not a version.");
  if (va->numbers != vb->numbers) return va->numbers < vb->numbers ? -1 : 1;
  if (va->labels.empty() || vb->labels.empty()) {
    if (va->labels.empty() && vb->labels.empty()) return 0;
    return va->labels.empty() ? 1 : -1;
  }
  const size_t n = std::min(va->labels.size(), vb->labels.size());
  for (size_t i = 0; i < n; ++i)
    if (const int c = compare_labels(va->labels[i], vb->labels[i])) return c;
  // All shared labels are equal here, so the longer list is newer: 1.0-rc ranks below 1.0-rc.1.
  if (va->labels.size() == vb->labels.size()) return 0;
  return va->labels.size() < vb->labels.size() ? -1 : 1;
}

Result<void> require_https(std::string_view url) {
  std::string scheme(url.substr(0, 8));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "https://" || url.size() == 8 || url[8] == '/')
    return Result<void>::failure("Updates come only from secure (https) addresses, not from \"" + std::string(url) + "\".");
  return {};
}

Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view json, std::string_view target,
                                                        std::string_view current) {
  using Answer = Result<std::optional<UpdateOffer>>;
  // With exceptions off, bad JSON yields a discarded value, which is no object, so the version
  // lookup finds nothing and the answer is reported as unreadable.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  const auto text = [](const nlohmann::json& o, const char* key) -> std::optional<std::string> {
    if (!o.is_object() || !o.contains(key) || !o[key].is_string()) return std::nullopt;
    return o[key].get<std::string>();
  };
  const auto version = text(doc, "version");
  if (!version) return Answer::failure("The update server's answer is not readable.");
  const auto order = compare_versions(*version, current);
  if (!order) return Answer::failure("The update server offers an unreadable version: " + order.error());
  // Returns before the platforms are looked at, so a server that lists nothing for this target
  // causes no error while the program is up to date.
  if (order.value() <= 0) return std::optional<UpdateOffer>();

  const auto platforms = doc.contains("platforms") ? doc["platforms"] : nlohmann::json();
  const std::string key(target);
  if (!platforms.is_object() || !platforms.contains(key))
    return Answer::failure("The update server offers nothing for " + key + ".");
  const auto url = text(platforms[key], "url");
  const auto signature = text(platforms[key], "signature");
  if (!url || !signature || signature->empty()) return Answer::failure("The update server's offer is incomplete.");
  if (auto secure = require_https(*url); !secure) return Answer::failure(secure.error());
  return std::optional<UpdateOffer>(UpdateOffer{*version, text(doc, "notes").value_or(""), *url, *signature});
}

}  // namespace zm
