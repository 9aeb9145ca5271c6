// Running out of memory while a box is copied is reported like any other failure of the copy; the program
// goes on. Each case runs in a child process whose address space is capped just above what it holds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "child_process.hpp"
#include "core/png_encode.hpp"
#include "snipwin.hpp"

namespace zm {
namespace {

size_t address_space_in_use() {
  size_t pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "re")) {
    if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Runs `work` in a child with `headroom` bytes of address space left.
std::string with_little_memory(size_t headroom, const std::function<std::string()>& work) {
  return testing::in_child(
      [&] {
        const rlimit cap{address_space_in_use() + headroom, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &cap);
      },
      work);
}

TEST(SnipMemory, AFullScreenBoxWithoutMemoryIsReportedNotFatal) {
  const int32_t width = 4000, height = 3000;
  const std::vector<uint8_t> screen(static_cast<size_t>(width) * height * 3, 90);
  const std::string said = with_little_memory(8 << 20, [&] {
    std::string events;
    const SnipHost host{[&](std::string_view line) { events += std::string(line) + "\n"; },
                        [&](const std::string& payload) { events += "snip-copied " + payload + "\n"; }};
    copy_box_to_clipboard(host, screen, {0, 0, width, height});
    return events;
  });
  EXPECT_EQ(said,
            "  ERR | clipboard: There was not enough memory to copy that area.\n"
            "snip-copied There was not enough memory to copy that area.\n");
}

TEST(SnipMemory, TheEncoderRunningOutOfMemoryThrowsOutsideLibpng) {
  const int32_t width = 3000, height = 3000;
  std::vector<uint8_t> noise(static_cast<size_t>(width) * height * 3);
  uint32_t x = 1;
  for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
  // Room for the first guess at the output, not for the picture that noise really needs.
  const std::string said = with_little_memory(14 << 20, [&]() -> std::string {
    try {
      const auto png = encode_png(noise, width, height);
      return png ? "encoded" : png.error();
    } catch (const std::bad_alloc&) {
      return "bad_alloc";
    }
  });
  EXPECT_EQ(said, "bad_alloc");
}

}  // namespace
}  // namespace zm
