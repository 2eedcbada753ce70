// The one way from a UTF-16 path to the file-system library's path and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What name the system sees is its own (tests/platform_linux/fs_path_test.cpp); every character
// comes back as it went.
TEST(FsPath, CarriesEveryCharacterThereAndBack) {
  const std::u16string paths[] = {
      u"plain/upgrade.exe", u"测试 folder/upgrade.ini", u"Zoë/Ärger", u"data/\U0001F600.bin", u"relative/子", u"",
  };
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(platform::Utf16ToUtf8(path));
    EXPECT_EQ(platform::FromFsPath(platform::ToFsPath(path)), path);
  }
}

TEST(FsPath, NamesTheSameFilesAsThePlatformsOwnCalls) {
  testsupport::TempDir root;
  const std::set<std::u16string> names = {u"测试 folder", u"Ünïcödé", u"\U0001F600 emoji"};
  for (const std::u16string& name : names) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const std::u16string folder = platform::PathAppend(platform::FromFsPath(root.path()), name);
    ASSERT_TRUE(platform::CreateFolderTree(platform::PathAppend(folder, u"子")));
    EXPECT_TRUE(fs::is_directory(platform::ToFsPath(folder) / platform::ToFsPath(u"子")));
    testsupport::WriteFileContents(platform::ToFsPath(folder) / "file.txt", "four");
    EXPECT_EQ(platform::FileSize(platform::PathAppend(folder, u"file.txt")), 4u);
  }
  // The folder's entries carry the names as given, whichever side made them.
  std::set<std::u16string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(root.path())) {
    listed.insert(platform::FromFsPath(entry.path().filename()));
  }
  EXPECT_EQ(listed, names);
}

}  // namespace
