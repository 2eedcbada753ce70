#include "app/working_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/product_key.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/user_folders.h"

namespace {

std::u16string U(const std::filesystem::path& path) { return platform::FromFsPath(path); }

class WorkingFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.root().empty()); }
  void SetUserData(const std::string& text) {
    std::filesystem::create_directories(home_.registryFile().parent_path());
    std::ofstream(home_.registryFile()) << "[Software\\Lorvane\\Vesk]\n" << text << "\n";
  }
  testsupport::TemporaryUserFolders home_;
};

TEST_F(WorkingFoldersTest, WithoutAProductKeyBothFallBackToTheLocalApplicationData) {
  const WorkingFolders folders = ResolveFolders();
  EXPECT_EQ(folders.upgraderFolder, U(home_.data() / "Lorvane/Vesk/"));
  EXPECT_EQ(folders.downloadFolder, U(home_.data() / "Lorvane/Vesk/upgrade/"));
  // The key is created empty by the first use; the data folder is created as well, but only the
  // last level of the download folder would be, so nothing below it appears.
  EXPECT_TRUE(std::filesystem::exists(home_.registryFile()));
  EXPECT_TRUE(std::filesystem::is_directory(home_.data()));
  EXPECT_FALSE(std::filesystem::exists(home_.data() / "Lorvane"));
}

TEST_F(WorkingFoldersTest, TheFallbackDownloadFolderIsCreatedBelowAnExistingProductFolder) {
  std::filesystem::create_directories(home_.data() / "Lorvane/Vesk");
  const WorkingFolders folders = ResolveFolders();
  EXPECT_TRUE(std::filesystem::is_directory(home_.data() / "Lorvane/Vesk/upgrade"));
  EXPECT_EQ(folders.downloadFolder, U(home_.data() / "Lorvane/Vesk/upgrade/"));
}

TEST_F(WorkingFoldersTest, UserDataPathGivesTheUpgraderAndDownloadFolders) {
  const std::filesystem::path userData = home_.root() / "User Data";
  std::filesystem::create_directories(userData / "Default/upgrade");
  for (const std::string& stored : {userData.string(), userData.string() + "/"}) {
    SetUserData("UserData_Path=" + stored);
    const WorkingFolders folders = ResolveFolders();
    EXPECT_EQ(folders.upgraderFolder, U(userData / "Default/upgrade/")) << stored;
    EXPECT_EQ(folders.downloadFolder, U(userData / "Default/upgrade/files")) << stored;
    EXPECT_TRUE(std::filesystem::is_directory(userData / "Default/upgrade/files"));
  }
}

TEST_F(WorkingFoldersTest, FoldersOfAnyNameHoldTheWorkingFolders) {
  for (const std::u16string name : {u"测试 folder", u"Zoë's Ärger", u"\U0001F600"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    // The browser's user-data folder, as the registry holds it.
    const std::filesystem::path userData = home_.root() / platform::ToFsPath(name) / "User Data";
    std::filesystem::create_directories(userData / "Default/upgrade");
    SetUserData("UserData_Path=" + userData.string());
    WorkingFolders folders = ResolveFolders();
    EXPECT_EQ(folders.upgraderFolder, U(userData / "Default/upgrade/"));
    EXPECT_EQ(folders.downloadFolder, U(userData / "Default/upgrade/files"));
    EXPECT_TRUE(std::filesystem::is_directory(userData / "Default/upgrade/files"));

    // The local application data, as the environment names it.
    const std::filesystem::path appData = home_.root() / platform::ToFsPath(name) / "数据";
    std::filesystem::create_directories(appData / "Lorvane/Vesk");
    setenv("XDG_DATA_HOME", appData.c_str(), 1);
    SetUserData("");
    folders = ResolveFolders();
    EXPECT_EQ(folders.upgraderFolder, U(appData / "Lorvane/Vesk/"));
    EXPECT_EQ(folders.downloadFolder, U(appData / "Lorvane/Vesk/upgrade/"));
    EXPECT_TRUE(std::filesystem::is_directory(appData / "Lorvane/Vesk/upgrade"));
  }
}

TEST_F(WorkingFoldersTest, AnExpandableUserDataPathIsUsedUnexpanded) {
  SetUserData("UserData_Path:expand=%LOCALAPPDATA%/Vesk");
  const WorkingFolders folders = ResolveFolders();
  EXPECT_EQ(folders.upgraderFolder, u"%LOCALAPPDATA%/Vesk/Default/upgrade/");
  EXPECT_EQ(folders.downloadFolder, u"%LOCALAPPDATA%/Vesk/Default/upgrade/files");
}

TEST_F(WorkingFoldersTest, ARelativeDataVariableFallsBackToTheHomeFolder) {
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home_.root().c_str(), 1);
  setenv("XDG_DATA_HOME", "relative", 1);
  const WorkingFolders folders = ResolveFolders();
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(folders.upgraderFolder, U(home_.root() / ".local/share/Lorvane/Vesk/"));
  EXPECT_TRUE(std::filesystem::is_directory(home_.root() / ".local/share"));
}

TEST(CreateFolderWithRetries, GivesUpAfterFiveFurtherAttempts) {
  int calls = 0;
  EXPECT_FALSE(CreateFolderWithRetries(u"/x", [&](std::u16string_view path) {
    EXPECT_EQ(path, u"/x");
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 6);
}

TEST(CreateFolderWithRetries, StopsAtTheFirstSuccess) {
  for (int succeedAt : {1, 3, 6}) {
    int calls = 0;
    EXPECT_TRUE(CreateFolderWithRetries(u"/x", [&](std::u16string_view) { return ++calls == succeedAt; }));
    EXPECT_EQ(calls, succeedAt);
  }
}

}  // namespace
