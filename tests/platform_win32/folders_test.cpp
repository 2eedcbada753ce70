/*
 * Checks the folder calls against the real file system: finding the user's local data folder,
 * creating one level or a whole tree, telling folders from files, and making and removing
 * temporary folders. Most tests work inside a TempFolder of their own, and results are confirmed
 * through DirectoryExists, which has a test of its own here. The temporary-folder test works
 * directly in the folder that TEMP names, so it has to remove what it made, in the right order:
 * the file first, then the folders.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/files.h"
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
  // Windows paths ignore case, so the two sources may spell the same folder differently.
  EXPECT_TRUE(platform::EqualsIgnoreCaseAscii(folder, platform::Utf8ToUtf16(*environment)))
      << platform::Utf16ToUtf8(folder) << " vs " << *environment;
}

TEST(Folders, TreesAreCreatedWithEveryMissingLevel) {
  const TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  // Four missing levels with both kinds of separator between them.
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
  // The whole path exists here, but as a file, so it does not pass for an existing tree.
  EXPECT_FALSE(platform::CreateFolderTree(temp / u"文件"));
}

TEST(Folders, OneLevelIsCreatedOnlyBelowAnExistingFolder) {
  const TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  // The same path fails now and succeeds below, once its parent has been made; that tells this
  // call from CreateFolderTree, which fills in missing levels.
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

// Made in the user's temporary folder under names of their own, and removed only when empty.
TEST(Folders, TemporaryFoldersAreNewAndRemovedOnlyWhenEmpty) {
  // The expected parent is read from the environment, independently of the call under test.
  const auto temp = platform::GetEnvironmentVariableUtf8("TEMP");
  ASSERT_TRUE(temp.has_value());
  const std::u16string first = platform::CreateTemporaryFolder(u"临时 ");
  const std::u16string second = platform::CreateTemporaryFolder(u"临时 ");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const std::u16string& folder : {first, second}) {
    EXPECT_TRUE(platform::DirectoryExists(folder));
    // Splits the path at its last separator: what precedes it is the parent to compare with TEMP,
    // and what follows is the new folder's name.
    const size_t name = folder.rfind(u'\\');
    ASSERT_NE(name, std::u16string::npos);
    EXPECT_TRUE(platform::EqualsIgnoreCaseAscii(folder.substr(0, name), platform::Utf8ToUtf16(*temp)))
        << platform::Utf16ToUtf8(folder);
    // The prefix has three UTF-16 units, two characters and a space; the rest of the name is left
    // open, as it differs from call to call.
    EXPECT_EQ(folder.substr(name + 1, 3), u"临时 ");
  }
  // A file inside makes the first folder non-empty, so its removal must fail and leave the file's
  // content alone.
  ASSERT_TRUE(wintest::WriteFile(first + u"\\kept", "x"));
  EXPECT_FALSE(platform::RemoveDirectoryW(first));
  EXPECT_EQ(wintest::ReadFile(first + u"\\kept"), "x");
  EXPECT_FALSE(platform::RemoveDirectoryW(first + u"\\kept")) << "a file is no folder";
  EXPECT_TRUE(platform::DeleteFileW(first + u"\\kept"));
  // Both are empty by now. The second removal of each fails because the folder is already gone.
  for (const std::u16string& folder : {first, second}) {
    EXPECT_TRUE(platform::RemoveDirectoryW(folder));
    EXPECT_FALSE(platform::DirectoryExists(folder));
    EXPECT_FALSE(platform::RemoveDirectoryW(folder));
  }
}

}  // namespace
