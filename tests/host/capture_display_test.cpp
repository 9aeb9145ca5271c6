// Needs a display: tests/e2e/x11-connections.test.mjs runs it under its own Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/x11/display.hpp"

namespace zm {
namespace {

int process_wide_calls = 0;

int count_error(Display*, XErrorEvent*) {
  ++process_wide_calls;
  return 0;
}

// GTK puts its own process-wide handler in place for its traps at any time: an error on one of our
// connections must still reach that connection's owner, and only it.
TEST(X11Display, ErrorsStayWithTheirConnection) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  X11Display x;
  ASSERT_TRUE(x.ok());
  const XErrorHandler previous = XSetErrorHandler(count_error);
  constexpr Window kNoSuchWindow = 0x7ffff0;
  XMapWindow(x.get(), kNoSuchWindow);
  EXPECT_EQ(x.take_error(), BadWindow);
  EXPECT_EQ(x.take_error(), 0);
  XWindowAttributes attributes{};
  EXPECT_EQ(XGetWindowAttributes(x.get(), kNoSuchWindow, &attributes), 0);
  EXPECT_NE(x.take_error(), 0);
  EXPECT_EQ(process_wide_calls, 0);
  XSetErrorHandler(previous);
}

}  // namespace
}  // namespace zm
