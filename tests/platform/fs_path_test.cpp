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

TEST(FsPath, CarriesEveryCharacterToTheSystemsEncodingAndBack) {
  struct Case {
    std::u16string path;
    std::string native;  // the name the system sees
  };
  const Case cases[] = {
      {u"/tmp/plain/upgrade.exe", "/tmp/plain/upgrade.exe"},
      {u"/home/u/测试 folder/upgrade.ini", "/home/u/\xE6\xB5\x8B\xE8\xAF\x95 folder/upgrade.ini"},
      {u"/home/Zoë/Ärger", "/home/Zo\xC3\xAB/\xC3\x84rger"},
      {u"/data/\U0001F600.bin", "/data/\xF0\x9F\x98\x80.bin"},  // a surrogate pair is one character
      {u"relative/子", "relative/\xE5\xAD\x90"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    const fs::path path = platform::ToFsPath(c.path);
    EXPECT_EQ(path.native(), c.native);
    EXPECT_EQ(platform::FromFsPath(path), c.path);
  }
}

TEST(FsPath, TextTheSystemCannotCarryBecomesAReplacementInsteadOfAnException) {
  const std::u16string loneSurrogate = std::u16string(u"/a/") + char16_t(0xD800) + u"b";
  EXPECT_EQ(platform::ToFsPath(loneSurrogate).native(), "/a/\xEF\xBF\xBD" "b");
  EXPECT_EQ(platform::FromFsPath(fs::path("/a/\xFF" "b")), u"/a/\uFFFD" "b");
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
