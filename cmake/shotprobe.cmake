# shotprobe, the capture check program: its portable logic, the program and their tests. It is made of the
# capture code it shares with the desktop program and links nothing else of it.
add_library(shotprobe_core STATIC
  src/core/capture_probe.cpp
  src/core/utf8.cpp
)
target_include_directories(shotprobe_core PUBLIC src)
target_link_libraries(shotprobe_core PUBLIC zentrel_capture ICU::uc)

add_executable(capture_probe_tests tests/host/capture_probe_test.cpp)
target_link_libraries(capture_probe_tests PRIVATE shotprobe_core GTest::gtest_main)
gtest_discover_tests(capture_probe_tests)

# Its window modes use the window grab's X11 code, which is built into the capture library with the grab.
add_executable(shotprobe src/bin/shotprobe.cpp)
target_link_libraries(shotprobe PRIVATE shotprobe_core)
