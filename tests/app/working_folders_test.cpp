/*
 * Checks where the upgrader's working folder and download folder are placed, and which folders get
 * created along the way. ResolveFolders takes the user-data path from the product key if it holds
 * text and otherwise falls back to the local application data, which the fixture redirects into a
 * temporary root. Tests set up the registry value and the existing folders first, then resolve and
 * compare both the texts and the disk. The download folder ends in a separator in the fallback but
 * not below a user-data path. The last two tests drive the retry loop with a callable in place of
 * real folder creation.
 */
#include "app/working_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/product_key.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/strings.h"
#include "tests/app/product_values.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_folders.h"

namespace {

std::u16string U(const std::filesystem::path& path) { return platform::FromFsPath(path); }
// A folder's text as the working folders keep it, with a trailing separator.
std::u16string Folder(const std::filesystem::path& path) { return U(path) + platform::kPathSeparator; }

class WorkingFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.root().empty()); }
  // The type can be changed so that a test can store the same text as an expandable string.
  void SetUserData(std::u16string_view text, uint32_t type = platform::kRegSz) {
    apptest::StoreProductValue(kUserDataPathValue, type, platform::RegistryTextData(text));
  }
  testsupport::TemporaryUserFolders home_;
};

TEST_F(WorkingFoldersTest, WithoutAProductKeyBothFallBackToTheLocalApplicationData) {
  const WorkingFolders folders = ResolveFolders();
  EXPECT_EQ(folders.upgraderFolder, Folder(home_.data() / "Lorvane" / "Vesk"));
  EXPECT_EQ(folders.downloadFolder, Folder(home_.data() / "Lorvane" / "Vesk" / "upgrade"));
  // The key is created empty by the first use; the data folder is created as well, but only the
  // last level of the download folder would be, so nothing below it appears.
  platform::RegistryKeyHandle key;
  // Opening for reading does not create a key, so success here shows that ResolveFolders did.
  EXPECT_EQ(platform::OpenRegistryKey(platform::RegistryRoot::kCurrentUser, kProductKeyPath, platform::kKeyRead, &key),
            platform::kErrorSuccess);
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::exists(home_.registryFile()));
#endif
  EXPECT_TRUE(std::filesystem::is_directory(home_.data()));
  // The returned paths therefore name folders that do not exist yet, and a caller cannot assume
  // otherwise.
  EXPECT_FALSE(std::filesystem::exists(home_.data() / "Lorvane"));
}

TEST_F(WorkingFoldersTest, TheFallbackDownloadFolderIsCreatedBelowAnExistingProductFolder) {
  // With the parent in place, the one missing level can be created; compare the test above, where
  // two more levels were missing.
  std::filesystem::create_directories(home_.data() / "Lorvane" / "Vesk");
  const WorkingFolders folders = ResolveFolders();
  EXPECT_TRUE(std::filesystem::is_directory(home_.data() / "Lorvane" / "Vesk" / "upgrade"));
  EXPECT_EQ(folders.downloadFolder, Folder(home_.data() / "Lorvane" / "Vesk" / "upgrade"));
}

TEST_F(WorkingFoldersTest, UserDataPathGivesTheUpgraderAndDownloadFolders) {
  const std::filesystem::path userData = home_.root() / "User Data";
  // The files folder is left out, since creating it is what the test checks.
  std::filesystem::create_directories(userData / "Default" / "upgrade");
  // Both stored forms must give the same result, so a trailing separator is not doubled. On the
  // second pass the files folder already exists, which must not matter.
  for (const std::u16string& stored : {U(userData), U(userData) + platform::kPathSeparator}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(stored));
    SetUserData(stored);
    const WorkingFolders folders = ResolveFolders();
    EXPECT_EQ(folders.upgraderFolder, Folder(userData / "Default" / "upgrade"));
    EXPECT_EQ(folders.downloadFolder, U(userData / "Default" / "upgrade" / "files"));
    EXPECT_TRUE(std::filesystem::is_directory(userData / "Default" / "upgrade" / "files"));
  }
}

TEST_F(WorkingFoldersTest, FoldersOfAnyNameHoldTheWorkingFolders) {
  for (const std::u16string name : {u"测试 folder", u"Zoë's Ärger", u"\U0001F600"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    // The browser's user-data folder, as the registry holds it.
    const std::filesystem::path userData = home_.root() / platform::ToFsPath(name) / "User Data";
    std::filesystem::create_directories(userData / "Default" / "upgrade");
    SetUserData(U(userData));
    WorkingFolders folders = ResolveFolders();
    EXPECT_EQ(folders.upgraderFolder, Folder(userData / "Default" / "upgrade"));
    EXPECT_EQ(folders.downloadFolder, U(userData / "Default" / "upgrade" / "files"));
    EXPECT_TRUE(std::filesystem::is_directory(userData / "Default" / "upgrade" / "files"));

    // The local application data, as the user's settings name it.
    const std::filesystem::path appData = home_.root() / platform::ToFsPath(name) / u"数据";
    // The product folder has to exist beforehand, or the upgrade folder below it would not be
    // created.
    std::filesystem::create_directories(appData / "Lorvane" / "Vesk");
    ASSERT_TRUE(home_.NameDataFolder(appData));
    // An empty value counts as no value. Without this the path stored above would still win and
    // the renamed data folder would go untested.
    SetUserData(u"");
    folders = ResolveFolders();
    EXPECT_EQ(folders.upgraderFolder, Folder(appData / "Lorvane" / "Vesk"));
    EXPECT_EQ(folders.downloadFolder, Folder(appData / "Lorvane" / "Vesk" / "upgrade"));
    EXPECT_TRUE(std::filesystem::is_directory(appData / "Lorvane" / "Vesk" / "upgrade"));
  }
}

TEST_F(WorkingFoldersTest, AnExpandableUserDataPathIsUsedUnexpanded) {
  // The percent signs must come back as they were stored, even though the value's type allows
  // expansion.
  SetUserData(testsupport::HostSeparators(u"%LOCALAPPDATA%/Vesk"), platform::kRegExpandSz);
  const WorkingFolders folders = ResolveFolders();
  EXPECT_EQ(folders.upgraderFolder, testsupport::HostSeparators(u"%LOCALAPPDATA%/Vesk/Default/upgrade/"));
  EXPECT_EQ(folders.downloadFolder, testsupport::HostSeparators(u"%LOCALAPPDATA%/Vesk/Default/upgrade/files"));
}

#ifndef _WIN32
// XDG's rule for a relative variable, Linux's own.
TEST_F(WorkingFoldersTest, ARelativeDataVariableFallsBackToTheHomeFolder) {
  // HOME is pointed into the temporary root before resolving, so the fallback lands there and not
  // in the real home folder.
  testsupport::ScopedEnvironmentVariable home("HOME", home_.root().string());
  ASSERT_TRUE(home.ok());
  ASSERT_TRUE(home_.NameDataFolder("relative"));
  const WorkingFolders folders = ResolveFolders();
  // The trailing slash is part of the path literal, so U is enough and Folder would add a second
  // one.
  EXPECT_EQ(folders.upgraderFolder, U(home_.root() / ".local/share/Lorvane/Vesk/"));
  EXPECT_TRUE(std::filesystem::is_directory(home_.root() / ".local/share"));
}
#endif

TEST(CreateFolderWithRetries, GivesUpAfterFiveFurtherAttempts) {
  int calls = 0;
  // The callable refuses each attempt and checks that the path is passed on unchanged.
  EXPECT_FALSE(CreateFolderWithRetries(u"/x", [&](std::u16string_view path) {
    EXPECT_EQ(path, u"/x");
    ++calls;
    return false;
  }));
  // One first attempt and five further ones make six.
  EXPECT_EQ(calls, 6);
}

TEST(CreateFolderWithRetries, StopsAtTheFirstSuccess) {
  // Covers success at the first attempt, in between, and at the sixth, which is the last one
  // allowed.
  for (int succeedAt : {1, 3, 6}) {
    int calls = 0;
    EXPECT_TRUE(CreateFolderWithRetries(u"/x", [&](std::u16string_view) { return ++calls == succeedAt; }));
    // An equal count shows that no further attempt follows a success.
    EXPECT_EQ(calls, succeedAt);
  }
}

}  // namespace
