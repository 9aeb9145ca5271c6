// Times the screen capture on the display in $DISPLAY: prints one JSON line per measure, best of N runs.
// Run by bench/capture.mjs, which sets up the screen and measures ImageMagick beside it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/png_encode.hpp"
#include "screengrab.hpp"

namespace {

double best_seconds(int runs, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void report(const char* name, double seconds, size_t bytes = 0) {
  std::printf("{\"measure\":\"%s\",\"seconds\":%.4f,\"bytes\":%zu}\n", name, seconds, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  size_t bytes = 0;
  report("monitors", best_seconds(runs, [] { zm::list_monitors(1); }));
  report("capture", best_seconds(runs, [] { (void)zm::capture_virtual_screen({}, zm::PngWanted::no).ok(); }));
  const double with_png = best_seconds(runs, [&] {
    bytes = zm::capture_virtual_screen({}, zm::PngWanted::yes).value().png.size();
  });
  report("capture+png", with_png, bytes);
  // The encoder settings compared on the same picture.
  const auto picture = zm::capture_virtual_screen({}, zm::PngWanted::no).value();
  const std::pair<const char*, zm::PngSettings> settings[] = {
      {"png:chosen", {}},
      {"png:libpng-default", {6, 0xF8, 0}},
      {"png:level1-all-filters", {1, 0xF8, 0}},
      {"png:level1-no-filter", {1, 0x08, 0}},
      {"png:level1-up-rle", {1, 0x20, 3}},
  };
  for (const auto& [name, s] : settings) {
    const double seconds = best_seconds(runs, [&, &s = s] {
      bytes = zm::encode_png(picture.rgb, picture.width, picture.height, s).value().size();
    });
    report(name, seconds, bytes);
  }
}
