/*
 * Checks which entries of an update manifest get selected, using fixture executables in a
 * temporary install tree and a private registry. The fixture class lays out an install folder and
 * an upgrader folder; a test then records paths in the product key, builds a list of entries and
 * calls ChooseUpdates, which writes selected and installedVersion back into them. Assertions read
 * entries by position, so the order in Manifest and the index tables must change together. One
 * test works on the process-wide list and flags and resets them afterwards; the last checks the
 * path cutting on plain strings.
 */
#include "app/version_choice.h"

#include <gtest/gtest.h>

#include "app/mode_flags.h"
#include "app/product_key.h"
#include "app/windows_probe.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/private_registry.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = testsupport::FixtureFolder("app");
// The product versions of the fixtures used here.
const std::u16string kBrowserVersion = u"2.1.3.4";   // version32.exe
const std::u16string kUpgraderVersion = u"1.0.0.1";  // upgrader.exe

std::u16string U(const fs::path& path) { return platform::FromFsPath(path); }

// Paths in the tables are written with forward slashes and turned into the host's form here, so
// one table serves both platforms.
std::u16string P(std::u16string text) { return testsupport::HostSeparators(std::move(text)); }

// The selected flag and installedVersion keep their defaults, so a later value in them was put
// there by ChooseUpdates.
UpdateEntry Entry(std::u16string name, std::u16string version, std::u16string fileName = u"") {
  UpdateEntry e;
  e.name = std::move(name);
  e.version = std::move(version);
  e.fileName = std::move(fileName);
  return e;
}

class VersionChoice : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test writes to a registry or
  // folder that is not ready.
  void SetUp() override {
    ASSERT_TRUE(registry_.ready());
    ASSERT_FALSE(dir_.path().empty());
    installFolder_ = dir_.path() / "Program Files" / "Vesk";
    upgraderFolder_ = dir_.path() / "User Data" / "Default" / "upgrade";
    fs::create_directories(installFolder_);
    fs::create_directories(upgraderFolder_);
    // The copy takes the file name that the upgrade entry of Manifest carries, because the
    // installed upgrader is looked up by that name.
    fs::copy_file(kFixtures / "upgrader.exe", upgraderFolder_ / "upgrade.exe");
  }

  // Call this at most once per test: copy_file without options fails when the target already
  // exists.
  void InstallBrowser() {
    fs::copy_file(kFixtures / "version32.exe", installFolder_ / "vesk.exe");
    SetValue(kInstallNewPathValue, U(installFolder_));
  }

  // ASSERT_TRUE in a helper leaves just the helper, so after a failed write the test goes on and
  // its later expectations fail too.
  void SetValue(std::u16string_view name, std::u16string_view text) {
    ASSERT_TRUE(OpenProductKey().WriteString(name, text));
  }

  // The folder is passed with its trailing separator.
  ChoiceInputs Inputs(int windowsCode, bool x64, bool silent) const {
    return ChoiceInputs{U(upgraderFolder_) + platform::kPathSeparator, windowsCode, x64, silent};
  }

  // The manifest of one release: every browser package at `version`.
  static std::deque<UpdateEntry> Manifest(const std::u16string& version) {
    // Positions matter: 0 is the upgrader, 1 and 2 the normal pair, 3 and 4 the _xp pair, 5 a name
    // that no row uses. In both pairs the 32-bit package comes first.
    return {Entry(u"upgrade", u"1.0.0.2", u"upgrade.exe"), Entry(u"vesksetupnormal", version),
            Entry(u"vesksetup64normal", version),          Entry(u"vesksetup_xp", version),
            Entry(u"vesksetup64_xp", version),             Entry(u"vesksetupbeta", version)};
  }

  testsupport::PrivateRegistry registry_;
  testsupport::TempDir dir_;
  fs::path installFolder_;
  fs::path upgraderFolder_;
};

TEST_F(VersionChoice, BrowserPackagesForEveryInstallStateModeAndWindowsRow) {
  // The loop below walks these states in this order, and the single install at kOlder also serves
  // kCurrent.
  enum Browser { kNotInstalled, kOlder, kCurrent };
  struct Case {
    Browser browser;
    bool x64, silent;
    bool select32, select64;
  };
  // Silent mode holds back a first install but not an update: with no browser both silent rows
  // select nothing, while with an older one the package of the matching bitness is selected either
  // way.
  const Case cases[] = {
      {kNotInstalled, false, false, true, false},
      {kNotInstalled, true, false, false, true},
      {kNotInstalled, false, true, false, false},
      {kNotInstalled, true, true, false, false},
      {kOlder, false, false, true, false},
      {kOlder, true, false, false, true},
      {kOlder, false, true, true, false},
      {kOlder, true, true, false, true},
      {kCurrent, false, false, false, false},
      {kCurrent, true, false, false, false},
      {kCurrent, false, true, false, false},
      {kCurrent, true, true, false, false},
  };
  // Rows: codes 23 and above take the "normal" names; 21 (Server 2008) and below the "_xp" ones.
  struct Row {
    int code;
    size_t index32, index64, other32, other64;
  };
  // For code 21 the entries at 3 and 4 are the candidates and those at 1 and 2 must stay
  // untouched; for code 23 it is the reverse.
  const Row rows[] = {{23, 1, 2, 3, 4}, {31, 1, 2, 3, 4}, {32, 1, 2, 3, 4}, {21, 3, 4, 1, 2}, {1, 3, 4, 1, 2}};

  for (const Browser browser : {kNotInstalled, kOlder, kCurrent}) {
    if (browser == kOlder) InstallBrowser();
    const std::u16string announced = browser == kCurrent ? kBrowserVersion : u"2.1.3.5";
    const std::u16string installed = browser == kNotInstalled ? u"" : kBrowserVersion;
    for (const Case& c : cases) {
      if (c.browser != browser) continue;
      for (const Row& row : rows) {
        // A fresh list is needed for each run, since ChooseUpdates changes the entries and old
        // marks would hide a missing or wrong one.
        std::deque<UpdateEntry> entries = Manifest(announced);
        ChooseUpdates(entries, Inputs(row.code, c.x64, c.silent));
        const std::string what = "browser " + std::to_string(browser) + " x64 " + std::to_string(c.x64) +
                                 " silent " + std::to_string(c.silent) + " code " + std::to_string(row.code);
        EXPECT_EQ(entries[row.index32].selected, c.select32) << what;
        EXPECT_EQ(entries[row.index64].selected, c.select64) << what;
        // Both packages of the row carry the browser version, selected or not.
        EXPECT_EQ(entries[row.index32].installedVersion, installed) << what;
        EXPECT_EQ(entries[row.index64].installedVersion, installed) << what;
        // The other row and unknown names are left alone.
        for (size_t other : {row.other32, row.other64, size_t{5}}) {
          EXPECT_FALSE(entries[other].selected) << what;
          EXPECT_EQ(entries[other].installedVersion, u"") << what;
        }
      }
    }
  }
}

TEST_F(VersionChoice, TheUpgraderEntryComparesTheInstalledCopy) {
  struct Case {
    std::u16string announced;
    bool selected;
  };
  // The installed copy is 1.0.0.1. Against 1.1 the first parts are equal and then 0 is less than
  // 1, so it is older; an empty announced version selects nothing.
  const Case cases[] = {{u"1.0.0.2", true}, {u"1.0.0.1", false}, {u"1.0.0.0", false}, {u"1.1", true}, {u"", false}};
  for (const Case& c : cases) {
    std::deque<UpdateEntry> entries = {Entry(u"upgrade", c.announced, u"upgrade.exe")};
    ChooseUpdates(entries, Inputs(31, false, true));
    // The installed version is filled in even when the entry is not selected.
    EXPECT_EQ(entries[0].installedVersion, kUpgraderVersion);
    EXPECT_EQ(entries[0].selected, c.selected) << platform::Utf16ToUtf8(c.announced);
  }
}

TEST_F(VersionChoice, AMissingUpgraderCopyIsNeverOlder) {
  // No other.exe exists in the upgrader folder, so the installed version is empty, and an empty
  // version does not count as older even than 9.0.0.0. A missing browser differs: outside silent
  // mode it is selected.
  std::deque<UpdateEntry> entries = {Entry(u"upgrade", u"9.0.0.0", u"other.exe")};
  ChooseUpdates(entries, Inputs(31, false, false));
  EXPECT_EQ(entries[0].installedVersion, u"");
  EXPECT_FALSE(entries[0].selected);
}

TEST_F(VersionChoice, TheProcessWideListUsesTheProbeAndTheModeFlags) {
  InstallBrowser();
#ifdef _WIN32
  // The system answers for itself: the row is the running Windows's.
  ForgetWindowsCodeForTesting();
  const bool normalRow = GetWindowsCode() >= 23;
#else
  // The setting has to be in place before the kept code is forgotten and asked for again; 21 lies
  // below 23 and so leads to the _xp names.
  testsupport::ScopedEnvironmentVariable code("VESK_WINDOWS_CODE", "21");
  ASSERT_TRUE(code.ok());
  ForgetWindowsCodeForTesting();
  const bool normalRow = false;
#endif
  // These are process-wide variables, which the one-argument ChooseUpdates uses in place of a
  // ChoiceInputs.
  X64Build = true;
  SilentMode = false;
  UpdateEntries = Manifest(u"3.0.0.0");
  ChooseUpdates(U(upgraderFolder_) + platform::kPathSeparator);
  std::vector<bool> selected;
  for (const UpdateEntry& e : UpdateEntries) selected.push_back(e.selected);
  EXPECT_EQ(selected, (std::vector<bool>{true, false, normalRow, false, !normalRow, false}));
  // Later tests in the same process would otherwise inherit this list, the 64-bit flag and the
  // kept Windows code.
  UpdateEntries.clear();
  X64Build = false;
  ForgetWindowsCodeForTesting();
}

TEST_F(VersionChoice, TheInstallFolderComesFromTheNewPathOrTheCutOldPath) {
  const std::u16string folder = U(installFolder_);
  fs::copy_file(kFixtures / "version64.exe", installFolder_ / "vesk.exe");
  fs::create_directories(installFolder_ / "1.0.0.1");
  fs::copy_file(kFixtures / "version32.exe", installFolder_ / "1.0.0.1" / "vesk.exe");
  struct Case {
    const char* what;
    std::u16string newPath, path, version;
  };
  const Case cases[] = {
      {"nothing recorded", u"", u"", u""},
      {"new path", folder, u"", u"10.0.65535.1"},
      {"new path preferred", folder + P(u"/1.0.0.1"), folder, u"2.1.3.4"},
      {"old path", u"", folder, u"10.0.65535.1"},
      {"old path ending in the version folder", u"", folder + P(u"/1.0.0.1"), u"10.0.65535.1"},
      {"old path ending in the version folder and a separator", u"", folder + P(u"/1.0.0.1/"), u"10.0.65535.1"},
      {"old path with another version folder", u"", folder + P(u"/2.0.0.1"), u""},
      {"new path is not cut", folder + P(u"/1.0.0.1/"), u"", u"2.1.3.4"},
  };
  for (const Case& c : cases) {
    // Both values are rewritten for each row, empty ones included, so nothing carries over from
    // the row before.
    SetValue(kInstallNewPathValue, c.newPath);
    SetValue(kInstallPathValue, c.path);
    EXPECT_EQ(GetInstalledBrowserVersion(), c.version) << c.what;
  }
}

TEST(BrowserInstallFolder, CutsAtTheFirstVersionFolderAfterTheFirstCharacter) {
  struct Case {
    std::u16string newPath, path, folder;
  };
  const Case cases[] = {
      {P(u"/opt/new"), P(u"/opt/old"), P(u"/opt/new")},
      {u"", P(u"/opt/vesk/1.0.0.1/"), P(u"/opt/vesk")},
      {u"", P(u"/opt/vesk/1.0.0.1/x/1.0.0.1"), P(u"/opt/vesk")},
      {u"", P(u"/1.0.0.1/vesk"), P(u"/1.0.0.1/vesk")},  // at the very start: kept
      {u"", P(u"/opt/vesk/1.0.0.10"), P(u"/opt/vesk")},
      {u"", P(u"/opt/vesk1.0.0.1"), P(u"/opt/vesk1.0.0.1")},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowserInstallFolder(c.newPath, c.path), c.folder) << platform::Utf16ToUtf8(c.path);
  }
}

}  // namespace
