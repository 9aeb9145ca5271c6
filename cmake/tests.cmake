# GoogleTest for the host's portable code: every file in tests/host/ joins one test program, except
# the capture and clipboard tests, which cmake/capture.cmake builds with the capture library.
include(GoogleTest)
file(GLOB ZM_HOST_TEST_SOURCES CONFIGURE_DEPENDS tests/host/*.cpp)
list(FILTER ZM_HOST_TEST_SOURCES EXCLUDE REGEX "/(capture|clipboard)_[^/]*$")
if(ZM_HOST_TEST_SOURCES)
  add_executable(host_tests ${ZM_HOST_TEST_SOURCES})
  target_link_libraries(host_tests PRIVATE zentrel_core GTest::gtest_main)
  gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60)
endif()
