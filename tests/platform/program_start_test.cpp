// What starts and what does not; how a started program is run is the platform's
// (tests/platform_linux/program_start_test.cpp).
#include "platform/program_start.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(StartProgram, NothingStartsWithoutAProgramFile) {
  testsupport::TempDir dir;
  EXPECT_FALSE(platform::StartProgram(testsupport::PathText(dir.path() / "absent"), u"-x"));
  EXPECT_FALSE(platform::StartProgram(testsupport::PathText(dir.path()), u"-x"));
  EXPECT_FALSE(platform::StartProgram(u"", u"-x"));
}

}  // namespace
