/*
 * Checks that a package is accepted only when its content, key, trusted comment and version all
 * agree. TestKey makes the signatures on the spot, and the message expected in each refused case
 * tells which check has to catch it.
 */
#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "core/minisign.hpp"
#include "minisign_signer.hpp"

namespace zm {
namespace {

// Swaps the trusted comment line of a signature for another, keeping its global signature.
std::string with_comment(const std::string& signature_b64, const std::string& comment) {
  // Dereferenced without a check, so the input must be valid base64, as sign() returns it.
  std::string text = *base64_decode(signature_b64);
  // The marker is 18 characters long, so start lands on the comment's first character. Its leading
  // line break keeps the search from matching inside "untrusted comment: ".
  const size_t start = text.find("\ntrusted comment: ") + 18;
  text.replace(start, text.find('\n', start) - start, comment);
  return base64_encode(text);
}

TEST(Minisign, AcceptsOnlyThePackageSignedByOurKeyForTheOfferedVersion) {
  // twin shares the id of ours but has its own random keys, so only the signature can tell them
  // apart.
  const testing::TestKey ours("ABCDEFGH"), theirs("ZYXWVUTS"), twin("ABCDEFGH");
  const std::string package = "new program bytes";
  const std::string good = ours.sign(package, "timestamp:1 file:zentrel version:2.9.3");
  std::string tampered = package;
  tampered[3] ^= 1;

  struct Case {
    const char* what;
    std::string data, signature;
    const char* version;
    std::string error;  // empty: accepted
  };
  const std::string bad = "The update's signature is not valid: ";
  // The edited comment says 3.0.0 and 3.0.0 is asked for, so the version fits and only the second
  // signature can expose the change. 2.9.30 begins with 2.9.3, so versions must be compared whole.
  const Case cases[] = {
      {"prehashed", package, good, "2.9.3", ""},
      {"legacy", package, ours.sign(package, "version:2.9.3", false), "2.9.3", ""},
      {"tampered byte", tampered, good, "2.9.3", bad + "the package does not match it."},
      {"unsigned", package, "", "2.9.3", bad + "it is damaged."},
      {"another key", package, theirs.sign(package, "version:2.9.3"), "2.9.3", bad + "it was made with another key."},
      {"another key, same id", package, twin.sign(package, "version:2.9.3"), "2.9.3",
       bad + "the package does not match it."},
      {"comment edited", package, with_comment(good, "version:3.0.0"), "3.0.0", bad + "its trusted comment was changed."},
      {"older package offered as newer", package, ours.sign(package, "version:2.9.1"), "2.9.3",
       bad + "it was made for another version."},
      {"version prefix only", package, ours.sign(package, "version:2.9.30"), "2.9.3",
       bad + "it was made for another version."},
      {"not base64", package, "%%%", "2.9.3", bad + "it is damaged."},
  };
  for (const auto& c : cases) {
    const auto r = verify_minisign(c.data, c.signature, ours.public_b64(), c.version);
    EXPECT_EQ(r.ok() ? std::string() : r.error(), c.error) << c.what;
  }
}

TEST(Minisign, ADamagedPublicKeyRefusesEverything) {
  const testing::TestKey ours("ABCDEFGH");
  const auto sig = ours.sign("x", "version:1");
  // An empty key, valid base64 around too few lines, and text that is not base64. The signature is
  // a good one, so the refusal can come only from the key.
  for (const std::string& key : {std::string(), base64_encode("one line only"), std::string("!!")})
    EXPECT_EQ(verify_minisign("x", sig, key, "1").error(),
              "The update's signature is not valid: the program's public key is damaged.");
}

}  // namespace
}  // namespace zm
