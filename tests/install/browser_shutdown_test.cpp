/*
 * Drives the shutdown functions against real windows. Each test starts helper processes with a
 * chosen process name, window class and close behaviour, calls the function under test, and then
 * judges by exit status, by the lines a helper printed or by whether its window still exists. A
 * helper that closes on request ends with 0, while one that is killed ends with kTerminatedStatus.
 * With "--ignore-close" a helper prints an "ignored" line for each request, so that requests can
 * be counted.
 */
#include "app/install/browser_shutdown.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/strings.h"
#include "platform/top_level_windows.h"
#include "tests/support/subprocess.h"
#include "tests/support/window_owner_process.h"
#ifndef _WIN32
#include "tests/support/xvfb_display.h"
#endif

namespace {

using testsupport::kTerminatedStatus;
using testsupport::WindowOwner;

// gtest's ASSERT macros work only in functions returning void, so the check here is an EXPECT.
WindowOwner Start(const std::vector<std::string>& args) {
  WindowOwner owner = testsupport::StartWindowOwner(WINDOW_OWNER, args);
  EXPECT_FALSE(owner.windows.empty());
  return owner;
}

size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

// A name no other process on the machine carries.
std::string Unique(const std::string& stem) { return stem + std::to_string(testsupport::ThisProcessId()); }

// The windows live on a display shared by every test program (Xvfb; on Windows the desktop of the
// session), which on Windows is there already.
class BrowserShutdownTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    // A fatal failure in SetUp keeps gtest from running the test body.
    if (testsupport::SharedXvfbDisplay().empty()) GTEST_FAIL() << "Xvfb could not be started";
#endif
  }
};

// CloseBrowser has to reach both classes, the engine's and the program's own. Exit status 0 shows
// that each helper went by itself.
TEST_F(BrowserShutdownTest, BrowserWindowsThatCloseOnRequestAreGone) {
  WindowOwner browser = Start({"--name", "vesk.exe", "--class", "Chrome_WidgetWin_1", "--windows", "2"});
  WindowOwner own = Start({"--name", "vesk.exe", "--class", "VeskChrome_WidgetWin_1"});
  EXPECT_TRUE(CloseBrowser());
  EXPECT_EQ(browser.process->Wait(), 0);  // ends with its last window
  EXPECT_EQ(own.process->Wait(), 0);
  for (const auto w : browser.windows) EXPECT_FALSE(platform::IsTopLevelWindow(w));
}

// Class and process name must both match. CloseBrowser still returns true, because a window that
// fails either test does not count as a browser left open.
TEST_F(BrowserShutdownTest, WindowsOfTheClassOwnedByAnotherProgramAreLeftAlone) {
  WindowOwner other = Start({"--name", "other.exe", "--class", "Chrome_WidgetWin_1"});
#ifndef _WIN32
  // An X11 window need not say which process it belongs to; a Windows window always has one.
  WindowOwner unnamed = Start({"--name", "vesk.exe", "--class", "Chrome_WidgetWin_1", "--no-pid"});
#endif
  EXPECT_TRUE(CloseBrowser());
  EXPECT_FALSE(IsBrowserWindow(other.windows[0]));
  EXPECT_TRUE(other.Lines().empty());
  EXPECT_TRUE(platform::IsTopLevelWindow(other.windows[0]));
#ifndef _WIN32
  EXPECT_FALSE(IsBrowserWindow(unnamed.windows[0]));
  EXPECT_TRUE(unnamed.Lines().empty());
#endif
}

// The window stays open and yet the result is true: a disabled window is neither sent a request
// nor waited for.
TEST_F(BrowserShutdownTest, DisabledBrowserWindowIsNotAskedAndDoesNotCount) {
  WindowOwner browser = Start({"--name", "vesk.exe", "--class", "Chrome_WidgetWin_1", "--modal"});
  EXPECT_FALSE(IsBrowserWindow(browser.windows[0]));
  EXPECT_TRUE(CloseBrowser());
  EXPECT_TRUE(browser.Lines().empty());
  EXPECT_TRUE(platform::IsTopLevelWindow(browser.windows[0]));
}

// "VESK.EXE" in capitals must be recognised like "vesk.exe". Before CloseBrowser gives up with
// false, the program's own class has been asked twice and the engine's class eleven times.
TEST_F(BrowserShutdownTest, BrowserThatStaysIsAskedOncePerPass) {
  WindowOwner engine = Start({"--name", "VESK.EXE", "--class", "Chrome_WidgetWin_1", "--ignore-close"});
  WindowOwner own = Start({"--name", "vesk.exe", "--class", "VeskChrome_WidgetWin_1", "--ignore-close"});
  EXPECT_TRUE(IsBrowserWindow(engine.windows[0]));
  EXPECT_FALSE(CloseBrowser());
  EXPECT_EQ(CountStarting(own.Lines(), "ignored"), 2u);
  EXPECT_EQ(CountStarting(engine.Lines(), "ignored"), 11u);
}

TEST_F(BrowserShutdownTest, OnePassAsksEveryBrowserWindowOfExactlyThatClass) {
  WindowOwner browser = Start({"--name", "vesk.exe", "--class", "Chrome_WidgetWin_1", "--windows", "3", "--ignore-close"});
#ifndef _WIN32
  // On Windows a class name is an atom of the session, which matches without regard to case and
  // reads back as first registered: classes that differ in case alone are one class there.
  WindowOwner lower = Start({"--name", "vesk.exe", "--class", "chrome_widgetwin_1", "--ignore-close"});
#endif
  // The result tells whether a window of the class was found, not whether it closed: three windows
  // that all refuse give true, an unknown class gives false. Three windows asked once each make
  // three "ignored" lines.
  EXPECT_TRUE(CloseBrowserWindowsOfClass(u"Chrome_WidgetWin_1"));
  EXPECT_EQ(CountStarting(browser.Lines(), "ignored"), 3u);
#ifndef _WIN32
  EXPECT_TRUE(lower.Lines().empty());
#endif
  EXPECT_FALSE(CloseBrowserWindowsOfClass(u"NoSuchClass"));
}

TEST_F(BrowserShutdownTest, NoWindowIsNoBrowserWindow) { EXPECT_FALSE(IsBrowserWindow(0)); }

// The entry carries the bare stem, while the process runs as stem plus ".EXE", so the extension is
// added and compared without regard to case. Termination comes only after the eleventh request was
// ignored.
TEST_F(BrowserShutdownTest, InstallerThatIgnoresCloseRequestsIsEndedAfterEleven) {
  const std::string name = Unique("vsk_setup_");
  WindowOwner installer = Start({"--name", name + ".EXE", "--class", name + "_Wnd", "--ignore-close"});
  UpdateEntry entry;
  entry.name = platform::Utf8ToUtf16(name);
  entry.windowClass = platform::Utf8ToUtf16(name + "_Wnd");
  CloseRunningInstaller(entry);
  EXPECT_EQ(installer.process->Wait(), kTerminatedStatus);
  EXPECT_EQ(CountStarting(installer.Lines(), "ignored"), 11u);
}

TEST_F(BrowserShutdownTest, InstallerThatClosesIsAskedOnceAndNotEnded) {
  const std::string name = Unique("vsk_setup_");
  WindowOwner installer = Start({"--name", name + ".exe", "--class", name + "_Wnd"});
  UpdateEntry entry;
  entry.name = platform::Utf8ToUtf16(name);
  entry.windowClass = platform::Utf8ToUtf16(name + "_Wnd");
  CloseRunningInstaller(entry);
  EXPECT_EQ(installer.process->Wait(), 0);
}

TEST_F(BrowserShutdownTest, WithoutAnInstallerWindowNothingIsEnded) {
  const std::string name = Unique("vsk_setup_");
  // Runs under the installer's process name but shows another class.
  WindowOwner process = Start({"--name", name + ".exe", "--class", name + "_Other", "--ignore-close"});
  // An empty class means that the entry names no window. Were it taken to match every class, this
  // process would be asked to close or be killed.
  for (const std::string& windowClass : {name + "_Wnd", std::string()}) {
    UpdateEntry entry;
    entry.name = platform::Utf8ToUtf16(name);
    entry.windowClass = platform::Utf8ToUtf16(windowClass);
    CloseRunningInstaller(entry);
  }
  EXPECT_TRUE(process.Lines().empty());
  EXPECT_TRUE(platform::IsTopLevelWindow(process.windows[0]));
}

// The argument is the name without ".exe". A leading path and the case of the extension make no
// difference, but a longer stem or a missing extension does.
TEST_F(BrowserShutdownTest, KillProcessesByNameEndsExactlyTheNamedExecutables) {
  const std::string name = Unique("Vsk_Kill_");
  WindowOwner a = Start({"--name", name + ".exe"});
  WindowOwner b = Start({"--name", "/opt/" + name + ".EXE"});
  WindowOwner longer = Start({"--name", name + "x.exe"});
  WindowOwner bare = Start({"--name", name});
  KillProcessesByName(platform::Utf8ToUtf16(name));
  EXPECT_EQ(a.process->Wait(), kTerminatedStatus);
  EXPECT_EQ(b.process->Wait(), kTerminatedStatus);
  // Looked at after both waits, when the killing is over, so that a survivor is not merely one
  // that has yet to end.
  EXPECT_TRUE(platform::IsTopLevelWindow(longer.windows[0]));
  EXPECT_TRUE(platform::IsTopLevelWindow(bare.windows[0]));
}

}  // namespace
