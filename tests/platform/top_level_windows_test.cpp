/*
 * Starts a separate program that owns real windows, then checks what the platform calls say about
 * them from outside that process. The owner hands over its window ids in order of creation, prints
 * a line when a close request arrives, and exits when its stdin closes. Tests wait for that line
 * or that exit before they look again, since a window changes in the other process's own time.
 * Outside Windows all of this needs the shared Xvfb display.
 */
#include "platform/top_level_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/support/window_owner_process.h"
#ifndef _WIN32
#include "tests/support/xvfb_display.h"
#endif

namespace {

using platform::TopLevelWindow;

using Owner = testsupport::WindowOwner;

Owner StartOwner(const std::vector<std::string>& args) { return testsupport::StartWindowOwner(WINDOW_OWNER, args); }

bool Contains(const std::vector<TopLevelWindow>& list, TopLevelWindow w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

class TopLevelWindowsTest : public testing::Test {
 protected:
  // The windows go to a private X server on Linux, to the session's desktop on Windows.
  void SetUp() override {
#ifndef _WIN32
    // A fatal failure in SetUp keeps the test body from running without a display.
    if (testsupport::SharedXvfbDisplay().empty()) GTEST_FAIL() << "Xvfb could not be started";
#endif
  }
};

TEST_F(TopLevelWindowsTest, WalkFindsWindowsTopmostFirstWithClassAndProcess) {
  Owner owner = StartOwner({"--class", "VeskChrome_WidgetWin_1", "--windows", "2"});
  ASSERT_EQ(owner.windows.size(), 2u);
  // One walk serves both searches, so the two positions come from the same list and can be
  // compared.
  const auto all = platform::EnumTopLevelWindows();
  const auto first = std::find(all.begin(), all.end(), owner.windows[0]);
  const auto second = std::find(all.begin(), all.end(), owner.windows[1]);
  ASSERT_NE(first, all.end());
  ASSERT_NE(second, all.end());
  // Mapped later, so stacked above.
  EXPECT_LT(second, first);
  for (const TopLevelWindow w : owner.windows) {
    EXPECT_TRUE(platform::IsTopLevelWindow(w));
    EXPECT_EQ(platform::GetTopLevelWindowClass(w), u"VeskChrome_WidgetWin_1");
    // The id must be that of the child process, not of the test that asks.
    EXPECT_EQ(platform::GetTopLevelWindowProcessId(w), static_cast<uint32_t>(owner.process->pid()));
    EXPECT_TRUE(platform::IsTopLevelWindowEnabled(w));
  }
}

TEST_F(TopLevelWindowsTest, WindowBehindItsModalDialogIsDisabled) {
  Owner owner = StartOwner({"--windows", "2", "--modal"});
  ASSERT_EQ(owner.windows.size(), 2u);
  // The second window is the modal dialog, so only the first stops taking input.
  EXPECT_FALSE(platform::IsTopLevelWindowEnabled(owner.windows[0]));
  EXPECT_TRUE(platform::IsTopLevelWindowEnabled(owner.windows[1]));
}

TEST_F(TopLevelWindowsTest, CloseRequestReachesTheProgram) {
  Owner owner = StartOwner({"--windows", "2"});
  ASSERT_EQ(owner.windows.size(), 2u);
  EXPECT_TRUE(platform::RequestTopLevelWindowClose(owner.windows[0]));
  std::ostringstream closed;
  // The owner names the closed window by its id in hexadecimal, so the expected line is built the
  // same way.
  closed << "closed " << std::hex << owner.windows[0];
  // Reading this line waits until the owner has handled the request. Without it the checks below
  // could still find the window.
  EXPECT_EQ(owner.process->ReadLine(), closed.str());
  EXPECT_FALSE(platform::IsTopLevelWindow(owner.windows[0]));
  EXPECT_FALSE(Contains(platform::EnumTopLevelWindows(), owner.windows[0]));
  EXPECT_TRUE(platform::IsTopLevelWindow(owner.windows[1]));
}

TEST_F(TopLevelWindowsTest, IgnoredCloseRequestLeavesTheWindow) {
  Owner owner = StartOwner({"--ignore-close"});
  ASSERT_EQ(owner.windows.size(), 1u);
  // True means that the request was sent, not that the window closed.
  EXPECT_TRUE(platform::RequestTopLevelWindowClose(owner.windows[0]));
  // Only the first word is compared. Once the line is here the owner has seen the request, so a
  // window that still exists was really kept.
  EXPECT_EQ(owner.process->ReadLine()->substr(0, 7), "ignored");
  EXPECT_TRUE(platform::IsTopLevelWindow(owner.windows[0]));
}

TEST_F(TopLevelWindowsTest, WindowsThatAreGoneOrNeverWereAnswerNothing) {
  Owner owner = StartOwner({});
  ASSERT_EQ(owner.windows.size(), 1u);
  const TopLevelWindow w = owner.windows[0];
  owner.process->CloseStdin();
  // The owner has to be gone before the checks, because its window goes with it.
  EXPECT_EQ(owner.process->Wait(), 0);
  // One id belonged to a real window and the other never named one; both must give the same empty
  // answers.
  for (const TopLevelWindow gone : {w, TopLevelWindow{0}}) {
    EXPECT_FALSE(platform::IsTopLevelWindow(gone));
    EXPECT_EQ(platform::GetTopLevelWindowClass(gone), u"");
    EXPECT_EQ(platform::GetTopLevelWindowProcessId(gone), 0u);
    EXPECT_FALSE(platform::IsTopLevelWindowEnabled(gone));
    EXPECT_FALSE(platform::RequestTopLevelWindowClose(gone));
  }
}

// X11 only: a window there need not name its process, and the walk needs a display.
#ifndef _WIN32
TEST_F(TopLevelWindowsTest, WindowWithoutProcessIdReportsNone) {
  Owner owner = StartOwner({"--no-pid"});
  ASSERT_EQ(owner.windows.size(), 1u);
  EXPECT_EQ(platform::GetTopLevelWindowProcessId(owner.windows[0]), 0u);
  EXPECT_EQ(platform::GetTopLevelWindowClass(owner.windows[0]), u"OwnerWindow");
}

TEST_F(TopLevelWindowsTest, WithoutADisplayTheWalkFindsNothing) {
  Owner owner = StartOwner({});
  ASSERT_EQ(owner.windows.size(), 1u);
  // Copied into a string because setenv below may invalidate the pointer that getenv returned.
  const std::string display = std::getenv("DISPLAY");
  // An empty name and a display number without a server. The change comes after earlier successful
  // calls, so an old connection must not go on answering for the new name.
  for (const char* other : {"", ":4093"}) {
    setenv("DISPLAY", other, 1);
    EXPECT_TRUE(platform::EnumTopLevelWindows().empty()) << other;
    EXPECT_FALSE(platform::IsTopLevelWindow(owner.windows[0])) << other;
  }
  // Later tests use the same display, so its name is put back, and the walk must then find the
  // window again.
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_TRUE(Contains(platform::EnumTopLevelWindows(), owner.windows[0]));
}
#endif

}  // namespace
