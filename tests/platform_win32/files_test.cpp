// The file calls on Windows: full paths against the current folder and its drive, and devices that
// are no regular files, in a folder whose name the ANSI code page cannot carry. What every platform
// answers is in tests/platform/files_test.cpp.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

using wintest::TempFolder;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  TempFolder folder_;
};

TEST_F(FilesTest, FullPathsResolveDotsAgainstTheCurrentFolderAndKeepATrailingSeparator) {
  wchar_t saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(folder_.path())));
  const std::u16string here = folder_.path();
  const std::u16string drive = here.substr(0, 2);
  struct Case {
    std::u16string path, full;
  };
  const Case cases[] = {
      {u"升级.ini", here + u"\\升级.ini"},
      {u".\\a\\..\\b\\", here + u"\\b\\"},
      {u"a/./b", here + u"\\a\\b"},
      {drive + u"\\x\\..\\..\\y", drive + u"\\y"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::GetFullPathNameW(c.path), c.full) << platform::Utf16ToUtf8(c.path);
  }
  SetCurrentDirectoryW(saved);
}

// A device never ends and takes writes without keeping them.
TEST_F(FilesTest, DevicesAreNoRegularFiles) {
  EXPECT_EQ(platform::ReadFileBytes(u"NUL", 10), std::nullopt);
  uint64_t size = 0;
  for (const bool truncate : {false, true}) {
    EXPECT_EQ(platform::OpenRegularFileForUpdate(u"NUL", truncate, size), nullptr);
  }
}

}  // namespace
