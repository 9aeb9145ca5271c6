# The snip key, the window grab and the file dialogs: their X11 and GTK layers over the core.
target_sources(zentrel_markup PRIVATE
  src/platform/gtk/gtk_file_dialogs.cpp
  src/platform/gtk/snip_key_service.cpp
  src/platform/gtk/window_grab_platform.cpp
  src/platform/x11/x11_key_grabs.cpp)

# Windows and held keys of "another program" for tests/e2e.
add_executable(x11_fixture tests/e2e/x11_fixture.cpp)
pkg_check_modules(FIXTURE_X11 REQUIRED IMPORTED_TARGET xdamage)
target_link_libraries(x11_fixture PRIVATE PkgConfig::CAPTURE_X11 PkgConfig::FIXTURE_X11)

# The portable part of the window grab lives with the capture code that shotprobe shares.
target_sources(zentrel_capture PRIVATE
  src/core/area_scaler.cpp
  src/core/window_checks.cpp
  src/core/window_frame.cpp
  src/platform/x11/x11_window_capture.cpp
  src/platform/x11/x11_windows.cpp)
pkg_check_modules(GRAB_X11 REQUIRED IMPORTED_TARGET xcomposite)
target_link_libraries(zentrel_capture PUBLIC PkgConfig::GRAB_X11)
target_sources(capture_tests PRIVATE tests/host/capture_window_test.cpp)

# Window grab timings for bench/window-grab.mjs.
add_executable(window_grab_bench bench/window_grab_bench.cpp)
target_link_libraries(window_grab_bench PRIVATE zentrel_capture)
