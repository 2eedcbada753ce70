// The upgrade program's two modes that end without a window: "-localstorage" and "-resetnew".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/product_key.h"
#include "platform/strings.h"
#include "tests/install/item_table.h"
#include "tests/support/subprocess.h"
#include "tests/support/user_folders.h"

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
    unsetenv("VESK_LOCALSTORAGE_ORIGIN");
    userData_ = home_.root() / "Vesk" / "User Data";
    storage_ = userData_ / "Default" / "Local Storage";
    fs::create_directories(storage_);
  }
  void UseUserData() { ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, platform::Utf8ToUtf16(userData_.string()))); }

  testsupport::TemporaryUserFolders home_;  // the product values the started programs read
  fs::path userData_, storage_;
};

TEST_F(UpgradeProgramTest, LocalStorageSwitchWritesTheDatabaseAndEnds) {
  UseUserData();
  auto [status, out] = RunAndCapture({UPGRADE_EXE, "-localstorage"}, {"VESK_LOCALSTORAGE_ORIGIN=https://start.vesk.example"});
  // Without a server a manifest check would leave the window waiting on its check page: ending
  // at all shows that none was made.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "");
  const fs::path file = storage_ / "https_start.vesk.example_0.localstorage";
  EXPECT_EQ(fs::file_size(file), 3072u);
  const auto contents = testsupport::ReadLocalStorage(file.string());
  ASSERT_TRUE(contents.opened);
  EXPECT_EQ(contents.encoding, "UTF-16le");
  EXPECT_EQ(contents.rows, testsupport::SeededRows());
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

}  // namespace
