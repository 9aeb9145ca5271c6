# Screen capture, the snip overlay and the clipboard picture writer: the portable core (geometry, pixel
# forms, PNG) and its X11 layer, shared by the desktop program and shotprobe.
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(CAPTURE_X11 REQUIRED IMPORTED_TARGET x11 xext xrandr xrender)

add_library(zentrel_capture STATIC
  src/core/capture_geometry.cpp
  src/core/capture_overlay.cpp
  src/core/capture_picture.cpp
  src/core/clipboard_bitmaps.cpp
  src/core/png_encode.cpp
  src/platform/x11/clipboard.cpp
  src/platform/x11/display.cpp
  src/region_snip.cpp
  src/screengrab.cpp
  src/snipwin.cpp
)
target_include_directories(zentrel_capture PUBLIC src)
target_link_libraries(zentrel_capture PUBLIC PNG::PNG PkgConfig::CAPTURE_X11 Threads::Threads)

include(GoogleTest)
add_executable(capture_tests
  tests/host/capture_display_test.cpp
  tests/host/capture_geometry_test.cpp
  tests/host/capture_memory_test.cpp
  tests/host/capture_overlay_test.cpp
  tests/host/capture_picture_test.cpp
  tests/host/capture_png_test.cpp
  tests/host/clipboard_bitmaps_test.cpp
)
target_link_libraries(capture_tests PRIVATE zentrel_capture GTest::gtest_main)
gtest_discover_tests(capture_tests)

# Starts snips without the desktop program, for tests/e2e/snip*.test.mjs.
add_executable(snip_driver tests/e2e/snip_driver.cpp)
target_link_libraries(snip_driver PRIVATE zentrel_capture)

# Stands in for a desktop's clipboard manager in tests/e2e/snip-handover.test.mjs.
add_executable(clipboard_manager tests/e2e/clipboard_manager.cpp)
target_link_libraries(clipboard_manager PRIVATE PkgConfig::CAPTURE_X11)

# Capture and PNG timings for bench/capture.mjs.
add_executable(capture_bench bench/capture_bench.cpp)
target_link_libraries(capture_bench PRIVATE zentrel_capture)
