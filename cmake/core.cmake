# The portable core of the host: no GTK, no X11; unit-tested without a display.

# Names the single-copy lock and keys the web view's storage; a reverse-domain name of 23 characters.
set(ZENTREL_APP_ID "com.zentrel.markup.desk" CACHE STRING "Application identifier")
string(LENGTH "${ZENTREL_APP_ID}" _zm_app_id_length)
if(NOT _zm_app_id_length EQUAL 23)
  message(FATAL_ERROR "ZENTREL_APP_ID must be a reverse-domain name of 23 characters")
endif()
# The update server and the minisign public key that packages must be signed with (the base64 text
# of the key file's two lines, as `base64 -w0 minisign.pub` gives it). Without a key this copy
# offers no updates.
set(ZENTREL_UPDATE_ENDPOINT
  "https://updates.zentrel.com/updates/latest.json?target={{target}}&arch={{arch}}&current={{current_version}}"
  CACHE STRING "Update manifest address (https)")
set(ZENTREL_UPDATE_PUBLIC_KEY "" CACHE STRING "Minisign public key of update packages, base64")
configure_file(src/core/build_settings.hpp.in ${CMAKE_BINARY_DIR}/generated/core/build_settings.hpp @ONLY)

find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

add_library(zentrel_core STATIC
  src/core/app_config.cpp
  src/core/atomic_save.cpp
  src/core/base64.cpp
  src/core/bulk_store.cpp
  src/core/command_table.cpp
  src/core/data_folder.cpp
  src/core/diagnostic_log.cpp
  src/core/dir_listing.cpp
  src/core/dispatcher.cpp
  src/core/environment.cpp
  src/core/file_commands.cpp
  src/core/file_drop.cpp
  src/core/file_dialogs.cpp
  src/core/file_text.cpp
  src/core/font_aliases.cpp
  src/core/help_window.cpp
  src/core/hand_over.cpp
  src/core/inline_scripts.cpp
  src/core/minisign.cpp
  src/core/monitor_log.cpp
  src/core/opened_file.cpp
  src/core/os_error.cpp
  src/core/page_files.cpp
  src/core/path_join.cpp
  src/core/path_text.cpp
  src/core/places.cpp
  src/core/prepared_pages.cpp
  src/core/save_temporaries.cpp
  src/core/snip_key.cpp
  src/core/snip_key_commands.cpp
  src/core/snip_note.cpp
  src/core/update_commands.cpp
  src/core/update_manifest.cpp
  src/core/update_settings.cpp
  src/core/updater.cpp
  src/core/startup_file.cpp
  src/core/utf8.cpp
  src/core/window_grab_commands.cpp
  src/core/work_queue.cpp
)
target_include_directories(zentrel_core PUBLIC src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(zentrel_core PUBLIC
  nlohmann_json::nlohmann_json ICU::uc PkgConfig::BROTLI PkgConfig::SODIUM Threads::Threads)
