// Times the window grab of one window on $DISPLAY (capture, down-scale, PNG): prints one JSON line, best of N.
// Run by bench/window-grab.mjs, which shows the window and measures ImageMagick beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/x11/x11_window_capture.hpp"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  zm::keep_window_contents();
  double best = 1e9;
  zm::GrabPicture last;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto grabbed = zm::capture_window(window);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!grabbed.ok()) {
      std::fprintf(stderr, "%s\n", grabbed.error().c_str());
      return 1;
    }
    last = std::move(grabbed.value());
  }
  std::printf("{\"seconds\":%.4f,\"width\":%d,\"height\":%d,\"bytes\":%zu}\n", best, last.width, last.height,
              last.png.size());
}
