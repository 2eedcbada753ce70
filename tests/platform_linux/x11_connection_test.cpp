// The X11 window backend's connection to the display: a busy server turns a share of new
// connections away, which the backend tries again; a display without a server, or none named, fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/linux/window_system/window_backend.h"
#include "tests/support/xvfb_display.h"

namespace {

// Xvfb refuses a few connections in a hundred when they come in quick succession.
TEST(X11Connection, EveryOneOfManyQuickConnectionsIsMade) {
  if (testsupport::SharedXvfbDisplay().empty()) GTEST_SKIP() << "no Xvfb";
  int failed = 0;
  for (int i = 0; i < 60; ++i) {
    if (platform::CreateX11Backend() == nullptr) ++failed;
  }
  EXPECT_EQ(failed, 0);
}

TEST(X11Connection, ADisplayWithoutAServerOrNoDisplayGivesNoBackend) {
  const std::string display = testsupport::SharedXvfbDisplay();
  setenv("DISPLAY", ":4093", 1);
  EXPECT_EQ(platform::CreateX11Backend(), nullptr);
  setenv("DISPLAY", "", 1);
  EXPECT_EQ(platform::CreateX11Backend(), nullptr);
  unsetenv("DISPLAY");
  EXPECT_EQ(platform::CreateX11Backend(), nullptr);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
