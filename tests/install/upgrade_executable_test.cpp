// The upgrade program's two modes that end without a window: "-localstorage" and "-resetnew".
// The programs started here read the product's values of the test's home.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/product_key.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "tests/support/program_home.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "tests/install/item_table.h"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::RunAndCapture;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool AppearsWithin(const fs::path& path, int ms) {
  for (int i = 0; i < ms / 20 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(path);
}

class UpgradeProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.ready());
    ASSERT_TRUE(noOrigin_.ok());
    userData_ = home_.root() / "Vesk" / "User Data";
    storage_ = userData_ / "Default" / "Local Storage";
    fs::create_directories(storage_);
  }
  void UseUserData() {
    ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, testsupport::PathText(userData_)));
  }

  // The names in a folder: no temporary copy may stay behind.
  static std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(platform::Utf16ToUtf8(testsupport::PathText(entry.path().filename())));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ProgramHome home_;  // the product values the started programs read
  testsupport::ScopedEnvironmentVariable noOrigin_{"VESK_LOCALSTORAGE_ORIGIN", std::nullopt};
  fs::path userData_, storage_;
};

TEST_F(UpgradeProgramTest, LocalStorageSwitchWritesTheDatabaseAndEnds) {
  UseUserData();
  auto [status, out] =
      RunAndCapture({UPGRADE_EXE, "-localstorage"}, {"VESK_LOCALSTORAGE_ORIGIN=https://start.vesk.example"});
  // Without a server a manifest check would leave the window waiting on its check page: ending
  // at all shows that none was made.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "");
  const fs::path file = storage_ / "https_start.vesk.example_0.localstorage";
  EXPECT_EQ(fs::file_size(file), 3072u);
#ifdef _WIN32
  // No SQLite is built for Windows: there the bytes are the template's, which the Linux build reads
  // back.
  const auto resource = platform::FindResourceW(u"#202", u"LOCALSTORAGE");
  EXPECT_EQ(ReadBytes(file), std::string(reinterpret_cast<const char*>(resource.data()), resource.size()));
#else
  const auto contents = testsupport::ReadLocalStorage(file.string());
  ASSERT_TRUE(contents.opened);
  EXPECT_EQ(contents.encoding, "UTF-16le");
  EXPECT_EQ(contents.rows, testsupport::SeededRows());
#endif
}

TEST_F(UpgradeProgramTest, LocalStorageSwitchWithoutUserDataWritesNothing) {
  auto [status, out] = RunAndCapture({UPGRADE_EXE, "-silent", "-localstorage"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(fs::is_empty(storage_));
}

TEST_F(UpgradeProgramTest, ResetNewInstallsTheCopyAndStartsItWithTheRemainingSwitches) {
  UseUserData();
  const fs::path installed = userData_ / "Default" / "upgrade";
  fs::create_directories(installed);
  std::ofstream(installed / "upgrade.exe") << "the old upgrader";
  // Only the installed copy reads this settings file beside it, so the file name it writes tells
  // which copy ran.
  std::ofstream(installed / "upgrade.ini") << "VESK_LOCALSTORAGE_ORIGIN=http://installed.example\n";

  auto [status, out] = RunAndCapture({UPGRADE_EXE, "-resetnew", "-localstorage"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.find("main_tip"), std::string::npos);  // the started copy shares the console; it checks nothing
  EXPECT_EQ(ReadBytes(installed / "upgrade.exe"), ReadBytes(UPGRADE_EXE));
  ASSERT_TRUE(AppearsWithin(storage_ / "http_installed.example_0.localstorage", 30000));
  EXPECT_FALSE(fs::exists(storage_ / "https_start.vesk.example_0.localstorage"));
}

TEST_F(UpgradeProgramTest, TheProgramRunFromTheInstalledPlaceKeepsItselfAndStartsItself) {
  UseUserData();
  const fs::path installed = userData_ / "Default" / "upgrade";
  fs::create_directories(installed);
  fs::copy_file(UPGRADE_EXE, installed / "upgrade.exe");
  // Only a copy started from this folder reads the settings file beside it: the seeded file's name
  // shows that the installed copy ran.
  std::ofstream(installed / "upgrade.ini") << "VESK_LOCALSTORAGE_ORIGIN=http://installed.example\n";

  // The started installed copy seeds the file at once.
  const std::string program = platform::Utf16ToUtf8(testsupport::PathText(installed / "upgrade.exe"));
  auto [status, out] = RunAndCapture({program, "-resetnew", "-localstorage"});
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(AppearsWithin(storage_ / "http_installed.example_0.localstorage", 30000));
  EXPECT_TRUE(ReadBytes(installed / "upgrade.exe") == ReadBytes(UPGRADE_EXE))
      << "the installed copy is not the program";
  EXPECT_EQ(FolderNames(installed), (std::vector<std::string>{"upgrade.exe", "upgrade.ini"}));
}

}  // namespace
