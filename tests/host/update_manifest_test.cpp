/*
 * Checks the decisions made on an update server's answer: how versions are ordered, which
 * addresses are accepted, and whether a manifest yields an offer, no offer or an error. The first
 * two are also tested through the manifest reader, which depends on both.
 */
#include <gtest/gtest.h>

#include "core/update_manifest.hpp"

namespace zm {
namespace {

TEST(VersionOrder, OrdersReleasesAndPreReleases) {
  // Each version is older than the next.
  const char* ascending[] = {"1.9.9", "2.9.1", "2.9.2-alpha", "2.9.2-alpha.1", "2.9.2-alpha.beta", "2.9.2-beta.2",
                             "2.9.2-beta.11", "2.9.2-rc.1", "2.9.2", "2.9.10", "2.10", "10.0.0.1"};
  // Twelve versions give eleven neighbouring pairs, compared in both directions. They show that
  // numbers compare by value (beta.2 before beta.11, 2.9.2 before 2.9.10), that a number comes
  // before a word (alpha.1 before alpha.beta), and that a pre-release comes before its release.
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_EQ(compare_versions(ascending[i], ascending[i + 1]).value(), -1) << ascending[i];
    EXPECT_EQ(compare_versions(ascending[i + 1], ascending[i]).value(), 1) << ascending[i];
  }
  // A part left out counts as zero.
  EXPECT_EQ(compare_versions("2.9", "2.9.0").value(), 0);
  EXPECT_EQ(compare_versions("2.9.2-rc.1", "2.9.2-rc.1").value(), 0);
}

TEST(VersionOrder, RefusesWhatIsNotAVersion) {
  // Among these are empty parts, a fifth number, a trailing space and a number too large for 32
  // bits. The message quotes the text unchanged.
  for (const char* bad : {"", "v2.9.3", "2..3", "2.9.3-", "1.2.3.4.5", "2.9.3-a..b", "99999999999.0", "2.9.3 ", "<b>3</b>"})
    EXPECT_EQ(compare_versions(bad, "2.9.2").error(), "\"" + std::string(bad) + "\" is not a version.") << bad;
}

TEST(UpdateAddress, OnlyHttpsWithAHost) {
  // The scheme may be in capitals, and a one-letter host is enough.
  for (const char* url : {"https://updates.example.com/p.tar.gz", "HTTPS://h/x"}) EXPECT_TRUE(require_https(url).ok()) << url;
  for (const char* url : {"http://updates.example.com/p", "file:///tmp/p", "https://", "https:///p", "ftp://h/p", "//h/p"})
    EXPECT_FALSE(require_https(url).ok()) << url;
}

TEST(UpdateManifest, OffersOnlyANewerVersionForThisTarget) {
  // Joins raw strings around the two varying values without escaping them, so they must contain no
  // quotes or backslashes.
  const auto manifest = [](const std::string& version, const std::string& url) {
    return R"({"version":")" + version + R"(","notes":"<b>Faster</b>","platforms":{"linux-x86_64":{"url":")" + url +
           R"(","signature":"c2ln"}}})";
  };
  const auto offer = read_update_manifest(manifest("2.9.3", "https://u.example/p"), "linux-x86_64", "2.9.2");
  ASSERT_TRUE(offer.ok()) << offer.error();
  // Two levels: a failure means the answer was unusable, while success with an empty optional
  // means there is nothing newer.
  ASSERT_TRUE(offer.value().has_value());
  EXPECT_EQ(offer.value()->version, "2.9.3");
  EXPECT_EQ(offer.value()->notes, "<b>Faster</b>");
  EXPECT_EQ(offer.value()->url, "https://u.example/p");
  EXPECT_EQ(offer.value()->signature, "c2ln");

  // The last one is a pre-release of the running 2.9.2 and therefore older.
  for (const char* same_or_older : {"2.9.2", "2.9.1", "2.9.2-rc.1"}) {
    const auto none = read_update_manifest(manifest(same_or_older, "https://u.example/p"), "linux-x86_64", "2.9.2");
    ASSERT_TRUE(none.ok()) << same_or_older;
    EXPECT_FALSE(none.value().has_value()) << same_or_older;
  }

  // These all carry a problem that must be reported and not taken for "no update". A version given
  // as the number 3 is unreadable, since a string is expected, and an empty signature makes the
  // offer incomplete.
  const std::pair<std::string, std::string> refused[] = {
      {manifest("2.9.3", "http://u.example/p"), "Updates come only from secure (https) addresses, not from \"http://u.example/p\"."},
      {manifest("latest", "https://u.example/p"), "The update server offers an unreadable version: \"latest\" is not a version."},
      {R"({"version":"3.0.0","platforms":{"windows-x86_64":{}}})", "The update server offers nothing for linux-x86_64."},
      {R"({"version":"3.0.0","platforms":{"linux-x86_64":{"url":"https://u/p","signature":""}}})",
       "The update server's offer is incomplete."},
      {"<html>", "The update server's answer is not readable."},
      {R"({"version":3})", "The update server's answer is not readable."},
  };
  for (const auto& [json, error] : refused) EXPECT_EQ(read_update_manifest(json, "linux-x86_64", "2.9.2").error(), error) << json;
}

}  // namespace
}  // namespace zm
