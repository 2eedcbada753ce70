// The controller of one upgrade against the shipped markup, a real update server on loopback and
// signed packages: every page, download and installation path the user can meet.
#include "app/flow/main_frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/flow/flow_world.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using testsupport::PathText;

using MainFrame = FlowWorld;

// A fault that makes the server answer a path with this status, such as 404 for a missing package.
updateserver::Fault StatusFault(int status) {
  updateserver::Fault fault;
  fault.status = status;
  return fault;
}

// A fault that leaves out the Content-Length header, so the client cannot work out a percentage
// while it downloads.
updateserver::Fault NoLengthFault() {
  updateserver::Fault fault;
  fault.noContentLength = true;
  return fault;
}

// The full path of a downloaded file, which is how the recorded command lines begin.
std::string Installer(const fs::path& folder, const std::string& name) { return (folder / name).string(); }

// The complete path without any failure. Create returns with the manifest already evaluated and
// the history page shown; from there each step waits for a click.
TEST_F(MainFrame, ChecksDownloadsVerifiesAndStartsTheInstaller) {
  PublishStandardManifest("a|b");
  PublishSignedPackage("/files/vesksetupnormal.exe");
  Create();
  EXPECT_TRUE(View().Centred());
  EXPECT_TRUE(View().WindowVisible());
  EXPECT_EQ(Page(), "main_ver_history");
  EXPECT_TRUE(View().Find(u"main_ver_updatetip")->Visible());
  EXPECT_EQ(Text(u"main_title"), u"最新版本：2.1.3.4");
  EXPECT_EQ(Text(u"status_version"), u"当前版本：");  // no browser installed: offered as a fresh install
  // The "|" of the manifest separates lines and becomes a CR LF pair in the control.
  EXPECT_EQ(Text(u"main_history"), u"a\r\nb");
  EXPECT_EQ(window_->Frame().State(), FlowState::kChecking);

  Click(u"main_update");
  EXPECT_EQ(Page(), "main_ver_progress");
  EXPECT_EQ(window_->Frame().State(), FlowState::kDownloadingPackage);
  // Click returns while the download is still under way, so the event loop has to run until the
  // page changes. Waiting for any other page, not for the result page, lets a failure show in the
  // next check instead of as a timeout.
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_result");
  // The page change is the last reported line, so the bar reached 100 before the page was
  // switched.
  EXPECT_EQ(changes_.back(), "page main_ver_result");
  EXPECT_EQ(View().Find(u"main_progress")->Value(), 100);
  bool askedPastCaches = false;
  for (const auto& request : server_.Requests()) {
    // The request carries a query of digits after the file name. regex_match has to match the
    // whole target, so a request without the query would not count.
    askedPastCaches |= std::regex_match(request.target, std::regex(R"(/files/vesksetupnormal\.exe\?[0-9]+)"));
  }
  EXPECT_TRUE(askedPastCaches);

  Click(u"main_result_update");
  // The window is hidden as soon as the button is clicked, before the program has quit.
  EXPECT_FALSE(View().WindowVisible());
  ASSERT_TRUE(RunUntilQuit());
  EXPECT_EQ(Started(1), std::vector<std::string>{Installer(downloadFolder(), "vesksetupnormal.exe") + " /silentprovesk"});
}

// The installer is put into the download folder before the window exists. The result page then
// follows the click at once, with no need to run the loop, and the server has answered no request
// for the package.
TEST_F(MainFrame, AnInstallerAlreadyThereWithTheAnnouncedVersionIsNotDownloadedAgain) {
  PublishStandardManifest();
  PublishSignedPackage("/files/vesksetupnormal.exe");
  fs::create_directories(downloadFolder());
  fs::copy_file(signing_.Signed("maker.exe", signing_.pe32,
                                signing_.Leaf("maker", {{{"CN", "Lorvane Network Technology Co., Ltd."}}}, signing_.root)),
                downloadFolder() / "vesksetupnormal.exe");
  Create();
  Click(u"main_update");
  EXPECT_EQ(Page(), "main_ver_result");
  EXPECT_EQ(server_.AnswerCount("/files/vesksetupnormal.exe"), 0);
}

TEST_F(MainFrame, AFailedDownloadLeadsToTheProductPage) {
  PublishStandardManifest();
  server_.SetFault("/files/vesksetupnormal.exe", StatusFault(404));
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_fileerror");
  Click(u"main_manualdownload");
  ASSERT_TRUE(RunUntilQuit());
  // The opener and the launcher are the same recording script, so an opened address appears in the
  // log like a started program. Its first part is the VESK_PRODUCT_SITE value from
  // SetUpSurroundings.
  EXPECT_EQ(Started(1), std::vector<std::string>{"http://www.vesk.test/?f=veskupgrade"});
}

// The download itself succeeds and the certificate comes from the same root as the maker's; the
// common name is what differs. The user ends on the same page as after a failed download, and
// nothing is started.
TEST_F(MainFrame, APackageSignedBySomeoneElseIsRefused) {
  PublishStandardManifest();
  PublishSignedPackage("/files/vesksetupnormal.exe", false);
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_fileerror");
  EXPECT_TRUE(Started(0, 0).empty());
}

TEST_F(MainFrame, WithoutALengthTheBarWaitsAtZeroAndFillsOnCompletion) {
  PublishStandardManifest();
  PublishSignedPackage("/files/vesksetupnormal.exe");
  server_.SetFault("/files/vesksetupnormal.exe", NoLengthFault());
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_result");  // the whole package, not an empty file
  std::vector<std::string> values;
  for (const std::string& line : changes_) {
    if (line.starts_with("value main_progress")) values.push_back(line);
  }
  // A single line proves that the bar got no intermediate values: without a length the first
  // change it reports is the 100 on completion.
  EXPECT_EQ(values, std::vector<std::string>{"value main_progress: 100"});
}

// The height is the number of separators times 27: seven lines have six separators, so 6 * 27 =
// 162. Six lines have five, and the layout decides, which shows as 0. The text with the leading
// "|" also has seven lines, but its first separator is not counted, so it stays at five.
TEST_F(MainFrame, LongHistoriesGetAFixedHeightOfTwentySevenPixelsALine) {
  struct Case {
    std::string history;
    std::u16string shown;
    int height;  // 0: left to the layout
  } cases[] = {
      {"1|2|3|4|5|6|7", u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 162},
      {"1|2|3|4|5|6", u"1\r\n2\r\n3\r\n4\r\n5\r\n6", 0},
      {"|2|3|4|5|6|7", u"\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 0},  // a leading "|" counts none
      {"", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    // UpdateEntries outlives the window, so the entries of the previous case have to go before the
    // next check.
    UpdateEntries.clear();
    PublishStandardManifest(c.history);
    Create();
    EXPECT_EQ(Page(), "main_ver_history");
    EXPECT_EQ(Text(u"main_history"), c.shown);
    EXPECT_EQ(View().Find(u"main_history")->FixedHeight(), c.height);
  }
}

// The installed browser is a copy of the fixture, whose product version is kFixtureVersion.
// Announcing that same version leaves nothing newer to offer, and the title shows the installed
// version instead of the latest one.
TEST_F(MainFrame, NothingToInstall) {
  InstallBrowser();
  PublishStandardManifest("a|b", kFixtureVersion);
  Create();
  EXPECT_EQ(Page(), "main_ver_noupgrade");
  EXPECT_FALSE(View().Find(u"main_ver_updatetip")->Visible());
  EXPECT_EQ(Text(u"main_title"), u"当前版本：2.1.3.4");
  Click(u"main_cancle");
  EXPECT_TRUE(RunUntilQuit());
}

TEST_F(MainFrame, AnEmptyManifestSaysThatThereIsNoUpgradeInformation) {
  // The manifest is found but has no entries. That differs from a failed fetch, which stays on
  // main_ver_check and shows the network hint.
  PublishManifest("");
  Create();
  EXPECT_EQ(Page(), "main_ver_noupgrade");
  EXPECT_EQ(Text(u"main_title"), u"");
  EXPECT_EQ(Text(u"statustip"), u"未获取到升级信息，请关闭升级程序后重试！");
}

// The second entry names the versions of the header; the skin's sample versions are never shown.
TEST_F(MainFrame, ASingleEntryLeavesTheVersionTitlesEmpty) {
  PublishManifest("<vesksetupnormal><v>2.1.3.4</v><f>/files/vesksetupnormal.exe</f></vesksetupnormal>");
  Create();
  EXPECT_EQ(Page(), "main_ver_history");
  EXPECT_EQ(Text(u"main_title"), u"");
  EXPECT_EQ(Text(u"status_version"), u"");
}

TEST_F(MainFrame, SilentCheckWithNothingToInstallEndsUnseenAndClearsOnlyFoldersBesideTheProgram) {
  InstallBrowser();
  PublishStandardManifest("a|b", kFixtureVersion);
  // This is the folder of the running test program, so the two folders are created beside the test
  // binary itself.
  const fs::path home = platform::ToFsPath(platform::ExecutableDirectory());
  fs::create_directories(home / "upgrade" / "old");
  fs::create_directories(home / "files");
  // The current directory may be any folder of the user's.
  testsupport::TempDir current;
  fs::create_directories(current.path() / "upgrade");
  fs::create_directories(current.path() / "files");
  const fs::path before = fs::current_path();
  fs::current_path(current.path());
  SilentMode = true;
  Create();
  // The old directory is restored before the assertion, because a failing ASSERT leaves the test
  // at once and would keep the process in a temporary folder that is about to be removed.
  fs::current_path(before);
  ASSERT_TRUE(RunUntilQuit());
  // The listener's lines cover the whole run, so this also catches a window that was shown briefly
  // and hidden again.
  for (const std::string& line : changes_) EXPECT_FALSE(line.starts_with("window shown")) << line;
  EXPECT_FALSE(fs::exists(home / "upgrade"));
  EXPECT_FALSE(fs::exists(home / "files"));
  EXPECT_TRUE(fs::exists(current.path() / "upgrade"));
  EXPECT_TRUE(fs::exists(current.path() / "files"));
}

TEST_F(MainFrame, SilentCheckWithSomethingToInstallShowsTheHistory) {
  InstallBrowser();
  PublishStandardManifest("a|b", "2.1.3.5");
  SilentMode = true;
  Create();
  EXPECT_EQ(Page(), "main_ver_history");
  EXPECT_TRUE(View().WindowVisible());
  EXPECT_EQ(Text(u"status_version"), u"当前版本：2.1.3.4");
}

TEST_F(MainFrame, AFailedManifestFetchShowsTheNetworkHintAndASilentCheckEnds) {
  server_.Stop();
  Create();
  EXPECT_EQ(Page(), "main_ver_check");
  EXPECT_EQ(Text(u"main_tip"), u"未能成功连接服务器，请检查网络设置");
  // The hint stays on screen: the program must not quit by itself, and 300 ms of running the loop
  // is taken as proof.
  EXPECT_FALSE(RunUntilQuit(300));

  // The first window is destroyed before silent mode is switched on, so that the second check
  // starts with a window of its own.
  window_.reset();
  SilentMode = true;
  Create();
  EXPECT_TRUE(RunUntilQuit());
}

TEST_F(MainFrame, AnIgnoredVersionEndsTheCheckUnlessItIsAManualOne) {
  struct Case {
    std::string announced;
    std::u16string ignored;  // empty: no value stored
    bool manual;
    bool ends;
  } cases[] = {
      {"2.1.3.5", u"2.1.3.5", false, true},
      {"2.1.3.5b", u"2.1.3.5B", false, true},
      {"2.1.3.5", u"2.1.3.5", true, false},
      {"2.1.3.5", u"2.1.3.6", false, false},
  };
  InstallBrowser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced + (c.manual ? " manual" : ""));
    // All the cases share one fixture. Entries, recorded lines and the quit flag left by one case
    // would otherwise be taken for results of the next.
    UpdateEntries.clear();
    changes_.clear();
    quit_ = false;
    ManualCheck = c.manual;
    ASSERT_TRUE(OpenProductKey().WriteString(u"ignoreversion", c.ignored));
    PublishStandardManifest("a|b", c.announced);
    Create();
    if (c.ends) {
      EXPECT_TRUE(RunUntilQuit());
      EXPECT_FALSE(View().WindowVisible());
      // The check ends before any other page is chosen, so the initial page is still the visible
      // one.
      EXPECT_EQ(Page(), "main_ver_check");
    } else {
      EXPECT_EQ(Page(), "main_ver_history");
    }
  }
}

TEST_F(MainFrame, IgnoringThisVersionStoresItAndEnds) {
  PublishStandardManifest("a|b", "2.1.3.5");
  Create();
  Click(u"main_updateignore");
  EXPECT_TRUE(RunUntilQuit());
  // This is the value that the test above writes by hand, so what the button stores is what a
  // later check compares.
  EXPECT_EQ(OpenProductKey().ReadString(u"ignoreversion"), u"2.1.3.5");
}

// Postponing stores a flag and the bare file name, without its folder, and starts nothing now.
TEST_F(MainFrame, InstallingAtTheNextStartRecordsTheInstaller) {
  PublishStandardManifest();
  PublishSignedPackage("/files/vesksetupnormal.exe");
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() == "main_ver_result"; }));
  Click(u"main_result_next");
  ASSERT_TRUE(RunUntilQuit());
  EXPECT_EQ(OpenProductKey().ReadString(u"Install_next"), u"1");
  EXPECT_EQ(OpenProductKey().ReadString(u"upname"), u"vesksetupnormal.exe");
  EXPECT_TRUE(Started(0, 0).empty());
}

TEST_F(MainFrame, AnOutOfDateUpgraderReplacesItselfFirst) {
  InstallUpgrader();
  // The announced upgrader is the signed fixture, whose product version is announced.
  PublishManifest(std::string("<upgrade><v>") + kFixtureVersion +
                  "</v><f>/files/upgrade.exe</f></upgrade>"
                  "<vesksetupnormal><v>9.0.0.0</v><f>/files/vesksetupnormal.exe</f></vesksetupnormal>");
  PublishSignedPackage("/files/upgrade.exe");
  Create();
  // The upgrader's own update begins within Create, without a click.
  EXPECT_EQ(window_->Frame().State(), FlowState::kUpdatingUpgrader);
  ASSERT_TRUE(RunUntilQuit());
  EXPECT_FALSE(Saw("page main_ver_history"));
  EXPECT_EQ(Started(1), std::vector<std::string>{Installer(downloadFolder(), "upgrade.exe") + " -resetnew"});
  EXPECT_EQ(server_.AnswerCount("/files/vesksetupnormal.exe"), 0);
}

// A failed self-update is not an error page for the user. Its entry is deselected and the flow
// moves on to the history page by itself, after which the browser upgrade runs as usual with the
// old upgrader.
TEST_F(MainFrame, AFailedUpgraderDownloadFallsBackToTheOrdinaryUpgrade) {
  InstallUpgrader();
  PublishStandardManifest();
  server_.SetFault("/files/upgrade.exe", StatusFault(404));
  PublishSignedPackage("/files/vesksetupnormal.exe");
  Create();
  ASSERT_TRUE(RunUntil([&] { return Page() == "main_ver_history"; }));
  EXPECT_FALSE(UpdateEntries[0].selected);
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_result");
  Click(u"main_result_update");
  ASSERT_TRUE(RunUntilQuit());
  EXPECT_EQ(Started(1), std::vector<std::string>{Installer(downloadFolder(), "vesksetupnormal.exe") + " /silentprovesk"});
}

TEST_F(MainFrame, NotificationsMatchWithoutCaseAndNeedASenderAndAType) {
  PublishStandardManifest();
  Create();
  window_->Frame().OnNotify(u"MIN", u"LClick");
  EXPECT_EQ(View().TimesMinimised(), 1);
  // None of these three may close the window: the first lacks a sender, the second a type, and the
  // third has both but is not a click. The wait that follows gives a wrong quit time to show.
  window_->Frame().OnNotify(u"", u"lclick");
  window_->Frame().OnNotify(u"close", u"");
  window_->Frame().OnNotify(u"root", u"windowinit");
  EXPECT_FALSE(RunUntilQuit(200));
  window_->Frame().OnNotify(u"Close", u"lclick");
  EXPECT_TRUE(RunUntilQuit());
}

}  // namespace
}  // namespace flowtest
