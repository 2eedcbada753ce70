#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/subprocess.h"
#include "tests/support/user_folders.h"

namespace {

using testsupport::RunAndCapture;
using testsupport::Subprocess;

// The lock is per user name; these tests run their copies as the test's own user, or as "nobody".
TEST(UpdateApp, SecondCopyOfTheSameUserEndsAndBringsTheFirstForward) {
  Subprocess first({UPDATE_APP_PROBE, "-silent"});
  ASSERT_EQ(first.ReadLine(), "window created silently");

  auto [status, out] = RunAndCapture({UPDATE_APP_PROBE, "-manual"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "ended\n");  // no window of its own
  EXPECT_EQ(first.ReadLine(), "window: shown and brought to the front");

  first.CloseStdin();
  EXPECT_EQ(first.ReadLine(), "ended");
  EXPECT_EQ(first.Wait(), 0);
}

TEST(UpdateApp, ResetNewStartEndsWithoutAWindow) {
  testsupport::TemporaryUserFolders home;  // the self-installation reads the product values there
  auto [status, out] = RunAndCapture({UPDATE_APP_PROBE, "-resetnew", "-silent"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "ended\n");
}

TEST(UpdateApp, CopiesOfDifferentUsersBothRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a copy as another user";
  Subprocess first({UPDATE_APP_PROBE});
  ASSERT_EQ(first.ReadLine(), "window created");
  Subprocess other({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", UPDATE_APP_PROBE});
  EXPECT_EQ(other.ReadLine(), "window created");
  other.CloseStdin();
  EXPECT_EQ(other.ReadLine(), "ended");
  first.CloseStdin();
  EXPECT_EQ(first.ReadLine(), "ended");
}

}  // namespace
