#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/strings.h"
#include "tests/support/subprocess.h"

namespace {

using testsupport::RunAndCapture;
using testsupport::Subprocess;

std::string UniqueName(const std::string& user = "vesk-lock-test") {
  return user + "-" + std::to_string(getpid()) + "_VeskBrowser_Upgrade";
}

TEST(InstanceLock, SecondProcessOfTheSameUserAsksTheFirstToActivate) {
  // User names are as varied as the users: the name reaches the other process whole.
  const std::string users[] = {"vesk-lock-test", "测试用户"};
  for (const std::string& user : users) {
    SCOPED_TRACE(user);
    const std::string name = UniqueName(user);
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
}

// The upgrader keeps its lock until the process exits. Its end there must not wait out the answer
// time-out for a listener it cannot see end: the bound is that time-out, not a speed goal.
TEST(InstanceLock, ALockKeptUntilTheProcessExitsEndsThereWithoutWaitingOutItsAnswerTime) {
  const std::string name = UniqueName("vesk-exit");
  Subprocess holder({INSTANCE_LOCK_PROBE, name, "at-exit"});
  ASSERT_EQ(holder.ReadLine(), "holding");
  // The listener has answered a request, so it runs until the exit stops it.
  EXPECT_EQ(RunAndCapture({INSTANCE_LOCK_PROBE, name}).second, "running elsewhere asked\n");
  EXPECT_EQ(holder.ReadLine(), "activated");

  holder.CloseStdin();
  const std::optional<std::string> report = holder.ReadLine(30000);
  ASSERT_TRUE(report.has_value());
  long long tookMs = -1;
  ASSERT_EQ(std::sscanf(report->c_str(), "lock ended after %lld ms", &tookMs), 1) << *report;
  EXPECT_GE(tookMs, 0);
  EXPECT_LT(tookMs, 10000);
  EXPECT_EQ(holder.Wait(), 0);
  // Released with the process.
  Subprocess again({INSTANCE_LOCK_PROBE, name});
  EXPECT_EQ(again.ReadLine(), "holding");
}

TEST(InstanceLock, NamesThatDifferInCaseAreTwoLocksWithTheirOwnRequests) {
  const std::string upper = UniqueName("Vesk-Case"), lower = UniqueName("vesk-case");
  Subprocess upperHolder({INSTANCE_LOCK_PROBE, upper});
  ASSERT_EQ(upperHolder.ReadLine(), "holding");
  Subprocess lowerHolder({INSTANCE_LOCK_PROBE, lower});
  ASSERT_EQ(lowerHolder.ReadLine(), "holding");

  EXPECT_EQ(RunAndCapture({INSTANCE_LOCK_PROBE, lower}).second, "running elsewhere asked\n");
  EXPECT_EQ(RunAndCapture({INSTANCE_LOCK_PROBE, upper}).second, "running elsewhere asked\n");
  // Each holder heard its own request, and only that one.
  for (Subprocess* holder : {&upperHolder, &lowerHolder}) {
    holder->CloseStdin();
    EXPECT_EQ(holder->ReadAll(), "activated\n");
    EXPECT_EQ(holder->Wait(), 0);
  }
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

TEST(InstanceLock, ALockThatFoundTheNameTakenKeepsNothingOfIt) {
  const std::u16string name = u"erin_VeskBrowser_Upgrade-" + platform::Utf8ToUtf16(std::to_string(getpid()));
  auto holder = std::make_unique<platform::InstanceLock>();
  ASSERT_EQ(holder->Create(name), platform::InstanceLock::Result::kCreated);
  platform::InstanceLock later;
  ASSERT_EQ(later.Create(name), platform::InstanceLock::Result::kAlreadyExists);
  holder.reset();
  // The later lock still lives, and the name is free all the same.
  platform::InstanceLock next;
  ASSERT_EQ(next.Create(name), platform::InstanceLock::Result::kCreated);
  // Its requests go to whoever holds the name now.
  std::atomic<int> activations{0};
  next.SetActivationHandler([&] { ++activations; });
  EXPECT_TRUE(later.RequestActivation());
  EXPECT_EQ(activations, 1);
}

TEST(InstanceLock, NamesThatNoSystemTakesAreRefused) {
  const std::u16string suffix = platform::Utf8ToUtf16("-" + std::to_string(getpid()));
  const std::u16string refused[] = {u"", u"Local\\frank" + suffix, u"frank\\" + suffix,
                                    u"frank" + std::u16string(1, u'\0') + suffix};
  for (const std::u16string& name : refused) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    platform::InstanceLock lock, again;
    EXPECT_EQ(lock.Create(name), platform::InstanceLock::Result::kFailed);
    EXPECT_EQ(again.Create(name), platform::InstanceLock::Result::kFailed);
    EXPECT_FALSE(again.RequestActivation());
  }
}

TEST(InstanceLock, ALockThatHoldsNoNameAsksNobody) {
  platform::InstanceLock lock;
  EXPECT_FALSE(lock.RequestActivation());
}

}  // namespace
