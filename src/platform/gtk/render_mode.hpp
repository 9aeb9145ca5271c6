#pragma once

namespace zm {

// Without a GPU the web view's GPU painting runs on Mesa's software renderer, which compiles its
// shaders on the CPU at the first paint and then draws no faster than plain CPU painting. So when
// the machine has no GPU render node, the web processes are told to paint on the CPU, unless the
// user has chosen either way. Must run before any other thread starts (it sets the environment).
void prefer_cpu_painting_without_gpu();

}  // namespace zm
