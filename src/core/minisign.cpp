/*
 * Decides whether a package, its signature and a version belong together under one public key,
 * using libsodium. Key and signature are each unwrapped from base64 twice, first the whole text
 * and then the lines that carry bytes. The key id is compared first, then the package's signature
 * is verified, then the one over the trusted comment. The version is looked up last, because the
 * comment counts for nothing until its own signature holds.
 */
#include "core/minisign.hpp"

#include <sodium.h>

#include <optional>
#include <vector>

#include "core/base64.hpp"

namespace zm {
namespace {

constexpr size_t kKeyIdBytes = 8;

// The views point into `text`, so the decoded string behind them must stay alive while they are
// used. A final newline adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A base64 line that must decode to exactly `size` bytes.
std::optional<std::string> decoded(std::string_view line, size_t size) {
  auto bytes = base64_decode(line);
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

// Finds the token only as a whole word between blanks or the ends of the text: "version:1.2" is
// not found in "version:1.2.3", because a dot follows it.
bool has_token(std::string_view text, std::string_view token) {
  for (size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + 1)) {
    const bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t';
    const size_t end = at + token.size();
    if (starts && (end == text.size() || text[end] == ' ' || text[end] == '\t')) return true;
  }
  return false;
}

}  // namespace

Result<void> verify_minisign(std::string_view data, std::string_view signature_b64, std::string_view public_key_b64,
                             std::string_view version) {
  const auto refuse = [](std::string why) { return Result<void>::failure("The update's signature is not valid: " + why); };
  // A repeated start returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) return refuse("the signature library cannot start.");

  const auto key_text = base64_decode(public_key_b64);
  const auto key_lines = key_text ? lines_of(*key_text) : std::vector<std::string_view>{};
  // The key line holds the two algorithm letters, the 8-byte key id and the 32-byte key, 42 bytes
  // in all; another size is refused, so the fixed offsets below stay in bounds.
  const auto key = key_lines.size() >= 2 ? decoded(key_lines[1], 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES)
                                         : std::nullopt;
  if (!key || key->compare(0, 2, "Ed") != 0) return refuse("the program's public key is damaged.");

  const auto sig_text = base64_decode(signature_b64);
  const auto lines = sig_text ? lines_of(*sig_text) : std::vector<std::string_view>{};
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (lines.size() < 4 || lines[2].substr(0, kTrusted.size()) != kTrusted) return refuse("it is damaged.");
  // The same head as the key's, followed by a 64-byte signature: 74 bytes.
  const auto sig = decoded(lines[1], 2 + kKeyIdBytes + crypto_sign_BYTES);
  const auto global = decoded(lines[3], crypto_sign_BYTES);
  if (!sig || !global) return refuse("it is damaged.");
  const std::string algorithm = sig->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return refuse("it uses an unknown algorithm.");
  // Equal ids only show which key was meant; the proof is the verification below.
  if (sig->compare(2, kKeyIdBytes, *key, 2, kKeyIdBytes) != 0) return refuse("it was made with another key.");

  const auto* pk = reinterpret_cast<const unsigned char*>(key->data() + 2 + kKeyIdBytes);
  const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 2 + kKeyIdBytes);
  // "ED" signs the BLAKE2b-512 hash of the file, "Ed" (older) the file itself.
  std::string message(data);
  if (algorithm == "ED") {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    // No key is passed, which gives the plain hash, and the largest output size is 64 bytes, that
    // is 512 bits.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    message.assign(reinterpret_cast<const char*>(hash), sizeof hash);
  }
  if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                  pk) != 0)
    return refuse("the package does not match it.");

  // The trusted comment is signed together with the signature itself.
  const std::string_view comment = lines[2].substr(kTrusted.size());
  // The signed text is the 64 signature bytes without their ten-byte head, followed by the comment
  // without its "trusted comment: " prefix. Both cuts must be exact or a genuine signature fails.
  std::string signed_comment = sig->substr(2 + kKeyIdBytes);
  signed_comment += comment;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  pk) != 0)
    return refuse("its trusted comment was changed.");
  if (!has_token(comment, "version:" + std::string(version))) return refuse("it was made for another version.");
  return {};
}

}  // namespace zm
