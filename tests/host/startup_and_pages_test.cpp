/*
 * Covers four small pieces of start-up and page serving: picking the file to open from the
 * arguments, finding and hashing inline scripts, serving compressed pages with a content policy,
 * and describing the monitors in the log. The tests are independent; only the first touches the
 * disk.
 */
#include <gtest/gtest.h>

#include "core/app_config.hpp"
#include "core/inline_scripts.hpp"
#include "core/monitor_log.hpp"
#include "core/page_files.hpp"
#include "core/startup_file.hpp"
#include "test_files.hpp"

#include <brotli/encode.h>

namespace zm {
namespace {

using StartupFile = testing::TempFolder;

TEST_F(StartupFile, OnlyAnExistingFileAsFirstArgumentCounts) {
  const std::string a = write("a.pdf", "x"), b = write("b.pdf", "y");
  // The first entry is the program's own name. When the next one is missing or a folder, the
  // search ends: in the last row the existing file after it is not tried.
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
  // Tag names match in either case, `data-src` does not count as `src`, and `<scripts>` is a
  // different tag. In the last script a line break separates the name from `src`, which still
  // counts.
  const char* html =
      "<script src=\"js/a.js\"></script><SCRIPT>alert(1)</SCRIPT><script type=\"module\" data-src=x>b()</script>"
      "<scripts>no</scripts><script\nsrc=x></script>";
  const auto scripts = inline_scripts(html);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], "alert(1)");
  EXPECT_EQ(scripts[1], "b()");
  EXPECT_EQ(script_hash_source("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
}

TEST(PageFiles, ServesDecompressedFilesWithTheirPolicy) {
  const std::string html = "<p>hi</p>";
  std::string packed(1024, '\0');
  // Goes in as the room available and comes back as the number of bytes written, to which the
  // buffer is then cut.
  size_t size = packed.size();
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, html.size(),
                                    reinterpret_cast<const uint8_t*>(html.data()), &size,
                                    reinterpret_cast<uint8_t*>(packed.data())));
  packed.resize(size);
  // A row gives the path, the packed bytes, the unpacked size and the script hashes to add to the
  // policy.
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
  EXPECT_EQ(index.policy,
            "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' 'sha256-A=' 'sha256-B='; connect-src 'self'");
  // %61 is the letter a, so the path is decoded before the lookup.
  EXPECT_EQ(serve_page(table, "/js/%61.js", policy).content_type, "text/javascript; charset=utf-8");
  // Without script hashes the policy is passed on unchanged.
  EXPECT_EQ(serve_page(table, "/js/a.js", policy).policy, policy);
  EXPECT_EQ(serve_page(table, "/missing.js", policy).status, 404);
  // The path is not folded onto /index.html, although that entry exists.
  EXPECT_EQ(serve_page(table, "/../index.html", policy).status, 404);
  // The entry is found but cannot be unpacked, hence 500 and not 404.
  EXPECT_EQ(serve_page(table, "/broken.css", policy).status, 500);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

TEST(MonitorLog, HeadingThenOneLinePerMonitor) {
  EXPECT_EQ(monitor_log_lines({}), std::vector<std::string>{"=== monitors: 0"});
  // The values are x, y, width, height, scale and name, while the line prints the size first.
  // Positions may be negative, a whole scale has no decimals, and an empty name becomes "?".
  EXPECT_EQ(monitor_log_lines({{0, 0, 1920, 1080, 1, "DP-1"}, {-1280, -200, 2560, 1440, 1.25, ""}}),
            (std::vector<std::string>{"=== monitors: 2", "  mon | 1920x1080 at (0,0) scale 1 \u2014 DP-1",
                                      "  mon | 2560x1440 at (-1280,-200) scale 1.25 \u2014 ?"}));
}

}  // namespace
}  // namespace zm
