#include "platform/folders.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

namespace {

using wintest::TempFolder;

// The system says where the folder is in two ways: the known-folder call that the code asks and the
// environment of every process.
TEST(Folders, LocalAppDataIsTheUsersLocalApplicationDataFolder) {
  const std::u16string folder = platform::LocalAppDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(platform::DirectoryExists(folder));
  const auto environment = platform::GetEnvironmentVariableUtf8("LOCALAPPDATA");
  ASSERT_TRUE(environment.has_value());
  EXPECT_TRUE(platform::EqualsIgnoreCaseAscii(folder, platform::Utf8ToUtf16(*environment)))
      << platform::Utf16ToUtf8(folder) << " vs " << *environment;
}

TEST(Folders, TreesAreCreatedWithEveryMissingLevel) {
  const TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const std::u16string deep = temp / u"Lorvane\\Vesk/升级\\files";
  EXPECT_TRUE(platform::CreateFolderTree(deep));
  EXPECT_TRUE(platform::DirectoryExists(deep));
  EXPECT_TRUE(platform::CreateFolderTree(deep)) << "an existing tree is fine";
  EXPECT_FALSE(platform::CreateFolderTree(u""));
}

TEST(Folders, ATreeCannotPassThroughAFile) {
  const TempFolder temp;
  ASSERT_TRUE(wintest::WriteFile(temp / u"文件", "x"));
  EXPECT_FALSE(platform::CreateFolderTree(temp / u"文件\\子"));
  EXPECT_FALSE(platform::CreateFolderTree(temp / u"文件"));
}

TEST(Folders, OneLevelIsCreatedOnlyBelowAnExistingFolder) {
  const TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  EXPECT_FALSE(platform::CreateDirectoryW(temp / u"缺\\子"));
  EXPECT_TRUE(platform::CreateDirectoryW(temp / u"缺"));
  EXPECT_FALSE(platform::CreateDirectoryW(temp / u"缺")) << "it exists already";
  EXPECT_TRUE(platform::CreateDirectoryW(temp / u"缺\\子"));
  EXPECT_FALSE(platform::CreateDirectoryW(u""));
}

TEST(Folders, OnlyFoldersExistAsFolders) {
  const TempFolder temp;
  ASSERT_TRUE(wintest::WriteFile(temp / u"文件", "x"));
  EXPECT_TRUE(platform::DirectoryExists(temp.path()));
  EXPECT_FALSE(platform::DirectoryExists(temp / u"文件"));
  EXPECT_FALSE(platform::DirectoryExists(temp / u"missing"));
  EXPECT_FALSE(platform::DirectoryExists(u""));
}

}  // namespace
