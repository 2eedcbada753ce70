/*
 * Runs InstallNow and InstallAtNextStart on a hand-filled UpdateEntries list and checks what comes
 * out: the calls made on a recording window, the lines that started programs add to a record file,
 * and the values written to a private registry. UpdateEntries and X64Build are globals, so the
 * fixture resets them before and after each test. Started installers run on their own, so tests
 * that expect starts wait for a number of lines before comparing them.
 */
#include "app/install/installer_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/top_level_windows.h"
#include "tests/install/start_record.h"
#include "tests/support/private_registry.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_owner_process.h"
#ifndef _WIN32
#include "tests/support/xvfb_display.h"
#endif

namespace {

namespace fs = std::filesystem;
using installtest::StartRecord;
using testsupport::WindowOwner;

// The main window as the handlers see it: every call, in order.
class RecordingWindow : public IInstallWindow {
 public:
  // Each call becomes one text, so a test compares order and arguments together:
  // SetControlVisible(u"main_result2", true) is kept as "show main_result2".
  void SetControlVisible(std::u16string_view name, bool visible) override {
    calls.push_back((visible ? "show " : "hide ") + platform::Utf16ToUtf8(name));
  }
  void Hide() override { calls.push_back("hide window"); }
  void PostClose() override { calls.push_back("close"); }
  std::vector<std::string> calls;
};

// Leaves windowClass at its default. A test that needs a running installer to be found sets it
// afterwards.
UpdateEntry Entry(const std::string& name, const std::string& fileName, bool selected) {
  UpdateEntry e;
  e.name = platform::Utf8ToUtf16(name);
  e.fileName = platform::Utf8ToUtf16(fileName);
  e.selected = selected;
  return e;
}

// Every installer started is recorded as a line of the record. On Linux the launcher that the
// setting names starts the installers, and records each start; Windows starts them itself, through
// the shell, so each installer is a program that records its own start.
class InstallerLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    if (testsupport::SharedXvfbDisplay().empty()) GTEST_FAIL() << "Xvfb could not be started";
#endif
    // InstallAtNextStart writes to the product's key, so no test may go on without the private
    // registry.
    ASSERT_TRUE(registry_.ready());
    ASSERT_TRUE(record_.ready());
    UpdateEntries.clear();
    X64Build = false;
    downloads_ = dir_.path() / "files";
    fs::create_directories(downloads_);
#ifndef _WIN32
    // The launcher is written before the setting names it. The setting sits in an optional because
    // it is made here and not when the fixture is constructed.
    record_.WriteProgram(launcher_);
    launcherSetting_.emplace("VESK_LAUNCHER", launcher_.string());
    ASSERT_TRUE(launcherSetting_->ok());
#endif
  }
  void TearDown() override {
    UpdateEntries.clear();
    X64Build = false;
  }

  // The name goes through UTF-16 because a path built from a narrow string on Windows would be
  // read in the system's code page.
  fs::path Download(const std::string& fileName) const {
    return downloads_ / platform::ToFsPath(platform::Utf8ToUtf16(fileName));
  }

  // A Windows installer in the download folder.
  void PutInstaller(const std::string& fileName) {
#ifdef _WIN32
    record_.WriteProgram(Download(fileName));
#else
    // This file is not run itself: the launcher receives its path as an argument.
    std::ofstream(Download(fileName)) << "MZ";
#endif
  }

  // The record's lines once `count` starts have arrived; the started programs run on their own.
  std::vector<std::string> Launches(size_t count) { return record_.Lines(count); }

  std::u16string DownloadFolder() const { return platform::FromFsPath(downloads_); }
  // The line a start of this installer should leave. On Windows that is the installer's own path
  // with the switch; elsewhere it is the launcher's path, followed by the installer's path and the
  // switch as arguments.
  std::string Installer(const std::string& fileName) {
#ifdef _WIN32
    return StartRecord::Line(Download(fileName), "/silentprovesk");
#else
    return StartRecord::Line(launcher_, StartRecord::Utf8(Download(fileName)) + " /silentprovesk");
#endif
  }

  testsupport::PrivateRegistry registry_;
  testsupport::TempDir dir_;
  // Must stay below dir_: members are initialised in the order they are declared, and this
  // initialiser, like that of launcher_, calls dir_.path().
  StartRecord record_{dir_.path() / "launches.log"};
#ifndef _WIN32
  const fs::path launcher_ = dir_.path() / "launcher.sh";
  std::optional<testsupport::ScopedEnvironmentVariable> launcherSetting_;
#endif
  fs::path downloads_;
  RecordingWindow window_;
};

TEST_F(InstallerLaunchTest, StartsTheSelectedInstallerSilentlyAndCloses) {
  PutInstaller("vesk_setup.exe");
  UpdateEntries = {Entry("upgrade", "upgrade.exe", false), Entry("vesk", "vesk_setup.exe", true)};
  InstallNow(window_, DownloadFolder());
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"hide window", "close"}));
  EXPECT_EQ(Launches(1), std::vector<std::string>{Installer("vesk_setup.exe")});
}

// Of the four entries only "a" and "b" start anything, and the window is hidden and closed once
// for each of them rather than once for the whole run.
TEST_F(InstallerLaunchTest, TwoSelectedEntriesStartTwoInstallersEachFollowedByClose) {
  PutInstaller("a.exe");
  PutInstaller("b.exe");
  UpdateEntries = {Entry("upgrade", "upgrade.exe", false), Entry("a", "a.exe", true), Entry("c", "c.exe", false),
                   Entry("b", "b.exe", true)};
  InstallNow(window_, DownloadFolder());
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"hide window", "close", "hide window", "close"}));
  auto launches = Launches(2);
  // The two installers run side by side and may write their lines in either order, so the lines
  // are sorted before comparing.
  std::sort(launches.begin(), launches.end());
  EXPECT_EQ(launches, (std::vector<std::string>{Installer("a.exe"), Installer("b.exe")}));
}

// The single entry is selected and its file is there, so only the length of the list holds the
// installation back.
TEST_F(InstallerLaunchTest, FewerThanTwoEntriesDoNothing) {
  PutInstaller("vesk_setup.exe");
  UpdateEntries = {Entry("vesk", "vesk_setup.exe", true)};
  InstallNow(window_, DownloadFolder());
  EXPECT_TRUE(window_.calls.empty());
  // There is no line to wait for, so a program started by mistake gets 200 ms to write its record
  // before the file is looked for.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(record_.file()));
}

// Two entries are selected, but only one pair of window calls and one start result.
TEST_F(InstallerLaunchTest, UpgraderEntryLeftSelectedIsNoInstaller) {
  PutInstaller("vesk_setup.exe");
  UpdateEntries = {Entry("upgrade", "upgrade.exe", true), Entry("vesk", "vesk_setup.exe", true)};
  InstallNow(window_, DownloadFolder());
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"hide window", "close"}));
  EXPECT_EQ(Launches(1), std::vector<std::string>{Installer("vesk_setup.exe")});
}

// The helper refuses every close request, so the hint must be shown before the window is hidden.
// The refusal does not stop the installation.
TEST_F(InstallerLaunchTest, BrowserThatStaysShowsTheHintAndTheInstallerStartsAllTheSame) {
  PutInstaller("vesk_setup.exe");
  WindowOwner browser =
      testsupport::StartWindowOwner(WINDOW_OWNER, {"--name", "vesk.exe", "--class", "Chrome_WidgetWin_1", "--ignore-close"});
  ASSERT_FALSE(browser.windows.empty());
  UpdateEntries = {Entry("upgrade", "upgrade.exe", false), Entry("vesk", "vesk_setup.exe", true)};
  InstallNow(window_, DownloadFolder());
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"show main_result2", "hide window", "close"}));
  EXPECT_EQ(Launches(1), std::vector<std::string>{Installer("vesk_setup.exe")});
}

TEST_F(InstallerLaunchTest, RunningInstallerIsEndedFirstUnlessTheBuildIs64Bit) {
  // The process id in the name confines the killing in the second round to processes of this test.
  const std::string name = "vsk_inst_" + std::to_string(testsupport::ThisProcessId());
  PutInstaller(name + ".exe");
  for (const bool x64 : {true, false}) {
    WindowOwner running = testsupport::StartWindowOwner(
        WINDOW_OWNER, {"--name", name + ".exe", "--class", name + "_Wnd", "--ignore-close"});
    ASSERT_FALSE(running.windows.empty());
    UpdateEntries = {Entry("upgrade", "upgrade.exe", false), Entry(name, name + ".exe", true)};
    // Without the window class the running installer could not be found by its window.
    UpdateEntries[1].windowClass = platform::Utf8ToUtf16(name + "_Wnd");
    X64Build = x64;
    InstallNow(window_, DownloadFolder());
    if (x64) {
      EXPECT_TRUE(running.Lines().empty());
      EXPECT_TRUE(platform::IsTopLevelWindow(running.windows[0]));
      // The installer that started carries the name as well: it has written its line before the
      // next round ends the processes of that name.
      EXPECT_EQ(Launches(1).size(), 1u);
    } else {
      // The helper ignores close requests, so this status can only come from its being ended by
      // force.
      EXPECT_EQ(running.process->Wait(), testsupport::kTerminatedStatus);
    }
  }
  // The record is never cleared between the rounds, so it now holds one line from each.
  EXPECT_EQ(Launches(2), (std::vector<std::string>{Installer(name + ".exe"), Installer(name + ".exe")}));
}

TEST_F(InstallerLaunchTest, NextStartWithOneEntryRecordsOnlyTheRequest) {
  UpdateEntries = {Entry("vesk", "vesk_setup.exe", true)};
  InstallAtNextStart(window_);
  RegistryKey key = OpenProductKey();
  EXPECT_EQ(key.ReadString(kInstallNextValue), u"1");
  // The fallback tells a value that was never written from one stored as empty.
  EXPECT_EQ(key.ReadString(kInstallerNameValue, u"(none)"), u"(none)");
  EXPECT_EQ(window_.calls, std::vector<std::string>{"close"});
  EXPECT_FALSE(fs::exists(record_.file()));
}

// The registry value holds a single file name. Both a.exe and b.exe are selected and the later one
// stays; c.exe comes after them but is not selected, so it does not replace b.exe.
TEST_F(InstallerLaunchTest, NextStartKeepsTheLastSelectedInstallerFromTheSecondEntryOn) {
  UpdateEntries = {Entry("upgrade", "upgrade.exe", true), Entry("a", "a.exe", true), Entry("b", "b.exe", true),
                   Entry("c", "c.exe", false)};
  InstallAtNextStart(window_);
  RegistryKey key = OpenProductKey();
  EXPECT_EQ(key.ReadString(kInstallNextValue), u"1");
  EXPECT_EQ(key.ReadString(kInstallerNameValue), u"b.exe");
  EXPECT_EQ(window_.calls, std::vector<std::string>{"close"});
}

}  // namespace
