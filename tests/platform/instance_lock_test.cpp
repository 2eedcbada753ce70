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

TEST(InstanceLock, ALockTakesOneName) {
  const std::u16string suffix = platform::Utf8ToUtf16("-" + std::to_string(getpid()));
  platform::InstanceLock held;
  ASSERT_EQ(held.Create(u"carol_VeskBrowser_Upgrade" + suffix), platform::InstanceLock::Result::kCreated);
  EXPECT_EQ(held.Create(u"dave_VeskBrowser_Upgrade" + suffix), platform::InstanceLock::Result::kFailed);
  // The first name is still held, the second was never taken.
  platform::InstanceLock first, second;
  EXPECT_EQ(first.Create(u"carol_VeskBrowser_Upgrade" + suffix), platform::InstanceLock::Result::kAlreadyExists);
  EXPECT_EQ(second.Create(u"dave_VeskBrowser_Upgrade" + suffix), platform::InstanceLock::Result::kCreated);
}

TEST(InstanceLock, ALockThatHoldsNoNameAsksNobody) {
  platform::InstanceLock lock;
  EXPECT_FALSE(lock.RequestActivation());
}

}  // namespace
