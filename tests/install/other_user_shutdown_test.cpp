// The browser's and an installer's windows and processes of another user on the same display are
// left alone: never asked to close, never counted, never ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "app/install/browser_shutdown.h"
#include "platform/strings.h"
#include "tests/support/window_owner_process.h"
#include "tests/support/xvfb_display.h"

namespace {

using testsupport::WindowOwner;

const std::string kNobody = "65534";

WindowOwner Start(const std::vector<std::string>& args) {
  WindowOwner owner = testsupport::StartWindowOwner(WINDOW_OWNER, args);
  EXPECT_FALSE(owner.windows.empty());
  return owner;
}

// Ends a window owner that was left alone through its input: its exit code, and every line it
// wrote about close requests it received.
std::pair<int, std::string> EndQuietly(WindowOwner& owner) {
  owner.process->CloseStdin();
  const int status = owner.process->Wait();
  return {status, owner.process->ReadAll()};
}

class OtherUserShutdownTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "starting a process of another user needs root";
    if (testsupport::SharedXvfbDisplay().empty()) GTEST_FAIL() << "Xvfb could not be started";
  }
};

TEST_F(OtherUserShutdownTest, AnotherUsersBrowserIsNeitherAskedNorCounted) {
  WindowOwner other = Start({"--name", "vesk.exe", "--uid", kNobody, "--class", "Chrome_WidgetWin_1", "--ignore-close"});
  WindowOwner otherOwn =
      Start({"--name", "vesk.exe", "--uid", kNobody, "--class", "VeskChrome_WidgetWin_1", "--ignore-close"});
  WindowOwner mine = Start({"--name", "vesk.exe", "--class", "Chrome_WidgetWin_1"});
  EXPECT_FALSE(IsBrowserWindow(other.windows[0]));
  EXPECT_TRUE(IsBrowserWindow(mine.windows[0]));
  EXPECT_TRUE(CloseBrowser());
  EXPECT_EQ(mine.process->Wait(), 0);  // closed on the first request
  EXPECT_EQ(EndQuietly(other), std::make_pair(0, std::string()));
  EXPECT_EQ(EndQuietly(otherOwn), std::make_pair(0, std::string()));
}

TEST_F(OtherUserShutdownTest, AnotherUsersInstallerIsNeitherAskedNorEnded) {
  const std::string name = "vsk_setup_" + std::to_string(getpid());
  UpdateEntry entry;
  entry.name = platform::Utf8ToUtf16(name);
  entry.windowClass = platform::Utf8ToUtf16(name + "_Wnd");
  WindowOwner other = Start({"--name", name + ".exe", "--uid", kNobody, "--class", name + "_Wnd", "--ignore-close"});
  // Another user's installer window alone is no reason to end this user's process of that name.
  WindowOwner bystander = Start({"--name", name + ".exe", "--class", name + "_Other", "--ignore-close"});
  CloseRunningInstaller(entry);
  EXPECT_EQ(EndQuietly(bystander), std::make_pair(0, std::string()));

  WindowOwner mine = Start({"--name", name + ".exe", "--class", name + "_Wnd", "--ignore-close"});
  CloseRunningInstaller(entry);
  EXPECT_EQ(mine.process->Wait(), 128 + SIGKILL);
  const std::vector<std::string> asked = mine.Lines();
  EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const std::string& l) { return l.starts_with("ignored"); }), 11);
  EXPECT_EQ(EndQuietly(other), std::make_pair(0, std::string()));
}

TEST_F(OtherUserShutdownTest, KillProcessesByNameEndsOnlyThisUsersProcesses) {
  const std::string name = "Vsk_Kill_" + std::to_string(getpid());
  WindowOwner other = Start({"--name", name + ".exe", "--uid", kNobody});
  WindowOwner mine = Start({"--name", name + ".exe"});
  KillProcessesByName(platform::Utf8ToUtf16(name));
  EXPECT_EQ(mine.process->Wait(), 128 + SIGKILL);
  EXPECT_EQ(EndQuietly(other), std::make_pair(0, std::string()));
}

}  // namespace
