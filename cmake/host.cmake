# The desktop program: the GTK/WebKitGTK layer over the core, with the page files compiled in.
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

# Build step: dist/ → Brotli-compressed blob and its table, with the inline scripts' hashes.
add_executable(zentrel_embed tools/embed/embed_pages.cpp)
target_link_libraries(zentrel_embed PRIVATE zentrel_core)

file(GLOB_RECURSE ZM_DIST_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/*)
set(ZM_PAGES_CPP ${CMAKE_BINARY_DIR}/generated/pages.cpp)
set(ZM_PAGES_BIN ${CMAKE_BINARY_DIR}/generated/pages.bin)
add_custom_command(
  OUTPUT ${ZM_PAGES_CPP} ${ZM_PAGES_BIN}
  COMMAND zentrel_embed ${CMAKE_SOURCE_DIR}/dist ${ZM_PAGES_CPP} ${ZM_PAGES_BIN}
  DEPENDS zentrel_embed ${ZM_DIST_FILES}
  COMMENT "Embedding the page files"
  VERBATIM)

# The host's script object, kept as JavaScript and compiled in as a string.
set(ZM_HOST_OBJECT_JS ${CMAKE_SOURCE_DIR}/src/platform/gtk/host_object.js)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZM_HOST_OBJECT_JS})
file(READ ${ZM_HOST_OBJECT_JS} ZM_HOST_OBJECT_SOURCE)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/platform/gtk/host_object_js.hpp
  CONTENT "#pragma once\n// Generated from host_object.js.\nnamespace zm {\ninline constexpr const char* kHostObjectJs = R\"zentreljs(@ZM_HOST_OBJECT_SOURCE@)zentreljs\";\n}\n"
  @ONLY)

add_executable(zentrel_markup
  src/main.cpp
  src/platform/gtk/app.cpp
  src/platform/gtk/boundary.cpp
  src/platform/gtk/file_drops.cpp
  src/platform/gtk/help_window.cpp
  src/platform/gtk/main_thread.cpp
  src/platform/gtk/page_fonts.cpp
  src/platform/gtk/page_scheme.cpp
  src/platform/gtk/picture_paste.cpp
  src/platform/gtk/program_control.cpp
  src/platform/gtk/second_instance.cpp
  src/platform/gtk/snip_commands.cpp
  src/platform/gtk/web_window.cpp
  src/platform/unix/curl_fetch.cpp
  src/platform/unix/relaunch.cpp
  src/platform/unix/single_copy.cpp
  ${ZM_PAGES_CPP})
set_source_files_properties(${ZM_PAGES_CPP} PROPERTIES OBJECT_DEPENDS ${ZM_PAGES_BIN})
target_link_libraries(zentrel_markup PRIVATE zentrel_core PkgConfig::GTK PkgConfig::WEBKIT PkgConfig::FONTCONFIG PkgConfig::CURL)
if(TARGET zentrel_capture)
  target_link_libraries(zentrel_markup PRIVATE zentrel_capture)
endif()

# The baselines of the host benchmarks (bench/host.mjs).
foreach(baseline bare_view scheme_get)
  add_executable(bench_${baseline} bench/host_${baseline}.cpp)
  target_link_libraries(bench_${baseline} PRIVATE PkgConfig::GTK PkgConfig::WEBKIT)
endforeach()

# Reads a window off the screen as it paints (bench/manual-open.mjs).
if(TARGET PkgConfig::CAPTURE_X11)
  pkg_check_modules(BENCH_XI REQUIRED IMPORTED_TARGET xi)
  add_executable(bench_window_painted bench/window_painted.cpp)
  target_link_libraries(bench_window_painted PRIVATE PkgConfig::CAPTURE_X11 PkgConfig::BENCH_XI)
endif()

# Another program to drag files from, for tests/e2e/bridge-desktop.test.mjs.
add_executable(drag_source tests/e2e/drag_source.cpp)
target_link_libraries(drag_source PRIVATE PkgConfig::GTK)
