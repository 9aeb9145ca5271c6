/*
 * Checks the host's startup and page-serving code through its public functions, comparing results
 * with literal expected values. The page tests compress their own input with brotli_packed, build
 * a PageTable over it and ask for paths as a browser would. serve_page, which answers on demand,
 * is first pinned down with fixed expectations. Its answers then become the reference that
 * PreparedPages must match while several threads ask at once.
 */
#include <gtest/gtest.h>

#include "core/app_config.hpp"
#include "core/inline_scripts.hpp"
#include "core/monitor_log.hpp"
#include "core/page_files.hpp"
#include "core/prepared_pages.hpp"
#include "core/startup_file.hpp"
#include "test_files.hpp"

#include <brotli/encode.h>

#include <atomic>
#include <deque>
#include <thread>

namespace zm {
namespace {

using StartupFile = testing::TempFolder;

TEST_F(StartupFile, OnlyAnExistingFileAsFirstArgumentCounts) {
  const std::string a = write("a.pdf", "x"), b = write("b.pdf", "y");
  // Only the argument right after the program name is considered: a directory or a missing file
  // there gives no path, even when a valid file follows it.
  const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
      {{"prog"}, std::nullopt},
      {{"prog", a}, a},
      {{"prog", a, b}, a},
      {{"prog", dir_.string()}, std::nullopt},
      {{"prog", path("missing.pdf"), a}, std::nullopt},
  };
  for (const auto& [argv, want] : cases) EXPECT_EQ(startup_path(argv), want);
}

TEST(InlineScripts, FindsScriptsWithoutSrcAndHashesThem) {
  // Two of the five tags qualify. The upper-case tag counts because names match in any case, and
  // data-src is not src. The last tag is excluded because a newline separates its name from src
  // just as a space would.
  const char* html =
      "<script src=\"js/a.js\"></script><SCRIPT>alert(1)</SCRIPT><script type=\"module\" data-src=x>b()</script>"
      "<scripts>no</scripts><script\nsrc=x></script>";
  const auto scripts = inline_scripts(html);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], "alert(1)");
  EXPECT_EQ(scripts[1], "b()");
  EXPECT_EQ(script_hash_source("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
}

std::string brotli_packed(const std::string& text) {
  // The buffer starts at the worst-case size because the encoder cannot grow it. size goes in as
  // the capacity and comes back as the bytes written, hence the resize afterwards.
  std::string packed(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  size_t size = packed.size();
  EXPECT_TRUE(BrotliEncoderCompress(1, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(packed.data())));
  packed.resize(size);
  return packed;
}

TEST(PageFiles, ServesDecompressedFilesWithTheirPolicy) {
  const std::string html = "<p>hi</p>";
  const std::string packed = brotli_packed(html);
  const PageFile files[] = {
      {"/index.html", packed, html.size(), "'sha256-A=' 'sha256-B='"},
      {"/js/a.js", packed, html.size(), ""},
      {"/broken.css", "not brotli", 10, ""},
  };
  const PageTable table{files, 3};
  const std::string policy = app_config().content_security_policy;

  const auto index = serve_page(table, "/", policy);
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, html);
  EXPECT_EQ(index.content_type, "text/html; charset=utf-8");
  // The page's hashes land inside script-src, right after 'self'. A file with an empty hash string
  // gets the policy unchanged, as checked for a.js below.
  EXPECT_EQ(index.policy,
            "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' 'sha256-A=' 'sha256-B='; connect-src 'self'");
  // %61 decodes to "a", so the lookup must use the decoded path.
  EXPECT_EQ(serve_page(table, "/js/%61.js", policy).content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(serve_page(table, "/js/a.js", policy).policy, policy);
  EXPECT_EQ(serve_page(table, "/missing.js", policy).status, 404);
  EXPECT_EQ(serve_page(table, "/../index.html", policy).status, 404);
  EXPECT_EQ(serve_page(table, "/broken.css", policy).status, 500);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

bool same_answer(const PageResponse& a, const PageResponse& b) {
  return a.status == b.status && a.content_type == b.content_type && a.body == b.body && a.policy == b.policy;
}

// Files large and distinct enough that requests overtake the background decoding and a wrong or
// partial body shows.
TEST(PreparedPages, EveryRequestGetsTheOnDemandAnswerWhileTheBackgroundDecodes) {
  // A deque leaves existing strings in place when it grows at the end, so table entries built from
  // back() can keep pointing at them.
  std::deque<std::string> texts, packs, names;
  std::vector<PageFile> files;
  for (int i = 0; i < 24; ++i) {
    std::string text;
    for (int line = 0; text.size() < 150000; ++line)
      text += "file " + std::to_string(i) + " line " + std::to_string(line * 7919 % 104729) + "\n";
    texts.push_back(std::move(text));
    packs.push_back(brotli_packed(texts.back()));
    names.push_back("/js/f" + std::to_string(i) + ".js");
    files.push_back({names.back(), packs.back(), texts.back().size(), ""});
  }
  files.push_back({"/index.html", packs[0], texts[0].size(), "'sha256-A='"});
  files.push_back({"/broken.css", packs[1].substr(0, packs[1].size() / 2), texts[1].size(), ""});
  const PageTable table{files.data(), files.size()};
  const std::string policy = app_config().content_security_policy;

  // %66 is "f", so the third request reaches /js/f3.js by an escaped name.
  std::vector<std::string> requests = {"/", "/missing.js", "/js/%66" "3.js", "/broken.css"};
  for (const auto& f : files) requests.emplace_back(f.path);
  std::vector<PageResponse> expected;
  // Answers are stored in request order, so expected[i] belongs to requests[i] in the threads
  // below.
  for (const auto& r : requests) expected.push_back(serve_page(table, r, policy));
  ASSERT_EQ(expected[3].status, 500);

  for (int round = 0; round < 4; ++round) {
    // A new object each round restarts the decoding, giving the race four chances to show.
    PreparedPages pages(table, policy);
    std::vector<std::thread> askers;
    std::atomic<int> wrong{0};
    for (size_t t = 0; t < 4; ++t) {
      // t is copied because the loop changes it while threads run; everything else is shared by
      // reference and must outlive the joins.
      askers.emplace_back([&, t] {
        // Each asker walks the files from its own starting point; the last from the end, which the background reaches last.
        const size_t n = requests.size();
        for (size_t k = 0; k < n; ++k) {
          // With 30 requests, the first three askers start at 0, 10 and 20 and wrap round, while
          // the fourth goes from 29 down to 0.
          const size_t i = t == 3 ? n - 1 - k : (k + t * n / 3) % n;
          if (!same_answer(*pages.serve(requests[i]), expected[i])) ++wrong;
        }
      });
    }
    for (auto& a : askers) a.join();
    EXPECT_EQ(wrong, 0);
  }
  // Ended while still decoding: the destructor stops the thread rather than hanging on it.
  PreparedPages unused(table, policy);
}

TEST(MonitorLog, HeadingThenOneLinePerMonitor) {
  EXPECT_EQ(monitor_log_lines({}), std::vector<std::string>{"=== monitors: 0"});
  // The second monitor covers a negative origin, a fractional scale and an empty name, which is
  // printed as "?".
  EXPECT_EQ(monitor_log_lines({{0, 0, 1920, 1080, 1, "DP-1"}, {-1280, -200, 2560, 1440, 1.25, ""}}),
            (std::vector<std::string>{"=== monitors: 2", "  mon | 1920x1080 at (0,0) scale 1 \u2014 DP-1",
                                      "  mon | 2560x1440 at (-1280,-200) scale 1.25 \u2014 ?"}));
}

}  // namespace
}  // namespace zm
