// Linux processes have no command-line text: the upgrader's one is main's UTF-8 arguments after the
// program's path, joined with single spaces.
#include "platform/program_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramArguments, ArgumentsJoinWithSingleSpaces) {
  char prog[] = "upgrade", a[] = "-silent", b[] = "\xE7\xBB\xB4";
  char* argv[] = {prog, a, b, nullptr};
  EXPECT_EQ(platform::ProgramArguments(3, argv), u"-silent \u7ef4");
  EXPECT_EQ(platform::ProgramArguments(1, argv), u"");
}

}  // namespace
