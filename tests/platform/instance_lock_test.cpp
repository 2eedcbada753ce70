#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/strings.h"
#include "tests/support/subprocess.h"

namespace {

using testsupport::RunAndCapture;
using testsupport::Subprocess;

std::string UniqueName() { return "vesk-lock-test-" + std::to_string(getpid()) + "_VeskBrowser_Upgrade"; }

TEST(InstanceLock, SecondProcessOfTheSameUserAsksTheFirstToActivate) {
  const std::string name = UniqueName();
  Subprocess first({INSTANCE_LOCK_PROBE, name});
  ASSERT_EQ(first.ReadLine(), "holding");

  auto [status, out] = RunAndCapture({INSTANCE_LOCK_PROBE, name});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "running elsewhere asked\n");
  EXPECT_EQ(first.ReadLine(), "activated");

  first.CloseStdin();
  EXPECT_EQ(first.Wait(), 0);
  // Released with the process: the next one holds it again.
  Subprocess again({INSTANCE_LOCK_PROBE, name});
  EXPECT_EQ(again.ReadLine(), "holding");
}

TEST(InstanceLock, DifferentNamesDoNotMeet) {
  platform::InstanceLock a, b;
  const std::u16string suffix = platform::Utf8ToUtf16("-" + std::to_string(getpid()));
  EXPECT_EQ(a.Create(u"alice_VeskBrowser_Upgrade" + suffix), platform::InstanceLock::Result::kCreated);
  EXPECT_EQ(b.Create(u"bob_VeskBrowser_Upgrade" + suffix), platform::InstanceLock::Result::kCreated);
}

TEST(InstanceLock, AHolderOfAnotherUserIsNotOurRunningCopy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the probe as another user";
  const std::string name = UniqueName() + "-squat";
  Subprocess squatter({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", INSTANCE_LOCK_PROBE, name});
  ASSERT_EQ(squatter.ReadLine(), "holding");

  platform::InstanceLock lock;
  EXPECT_EQ(lock.Create(platform::Utf8ToUtf16(name)), platform::InstanceLock::Result::kFailed);
  EXPECT_FALSE(lock.RequestActivation());
  squatter.CloseStdin();
  EXPECT_EQ(squatter.Wait(), 0);
}

}  // namespace
