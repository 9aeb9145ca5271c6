/*
 * Sets one environment variable so that WebKit paints on the CPU when /dev/dri lists no render
 * node and the variable is not already set.
 */
#include "platform/gtk/render_mode.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace zm {
namespace {

constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

bool has_gpu_render_node() {
  std::error_code ec;
  // A missing folder sets `ec` and gives an empty loop, so it counts as no GPU.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (std::string_view(entry.path().filename().c_str()).starts_with("renderD")) return true;
  return false;
}

}  // namespace

void prefer_cpu_painting_without_gpu() {
  if (std::getenv(kCpuPainting) || has_gpu_render_node()) return;
  // Inherited by the web processes, which WebKit starts later.
  setenv(kCpuPainting, "1", 0);
}

}  // namespace zm
