// GDI+'s start on first use and shut-down at exit, in a program of its own (the suite's own process
// started GDI+ long before).
#include <gtest/gtest.h>

#include "tests/support/subprocess.h"

namespace {

TEST(GdiplusLifetime, StartsOnceForConcurrentFirstCallsAndRefusesCallsAfterItsShutDown) {
  const auto [status, output] = testsupport::RunAndCapture({GDIPLUS_LIFETIME_PROBE});
  EXPECT_EQ(status, 0) << output;
  // Every thread drew; the destructor that ran after the shut-down drew nothing and did not crash.
  EXPECT_NE(output.find("drawn 8"), std::string::npos) << output;
  EXPECT_NE(output.find("late 0"), std::string::npos) << output;
}

}  // namespace
