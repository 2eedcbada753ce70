/*
 * Exercises platform::WriteCopyBeside on real files. Before each test the fixture puts a source
 * and an older target into a temporary folder; the test then makes copies and reads back what the
 * folder holds. Counting the entries other than those two shows both that copies were made and
 * that failed calls left nothing behind. The target is expected to keep its old content
 * throughout, since the copy is only laid next to it.
 */
#include "platform/file_copy.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

using wintest::ReadFile;
using wintest::TempFolder;
using wintest::WriteFile;

// wchar_t has 16 bits on Windows, so the text can be passed on unchanged. The pointer lives only
// as long as the string: a temporary argument lasts until the end of the full expression that
// makes it.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(WriteFile(source_, "new upgrader"));
    ASSERT_TRUE(WriteFile(target_, "old"));
  }
  // The files of the folder besides the source and the target.
  int Others() const {
    // FindFirstFileW already delivers the first entry, so the loop looks at it before asking for
    // the next. Folders count too, except the "." and ".." entries that the wildcard also yields.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Wide(folder_ / u"*"), &found);
    int count = 0;
    if (search == INVALID_HANDLE_VALUE) return count;
    do {
      const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
      if (name != u"." && name != u".." && name != u"源.exe" && name != u"升级.exe") ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
  }

  // Must stay declared before the two paths: members are initialized in this order and both paths
  // are built from the folder.
  TempFolder folder_;
  const std::u16string source_ = folder_ / u"源.exe";
  const std::u16string target_ = folder_ / u"升级.exe";
};

TEST_F(FileCopyTest, TheCopyLiesBesideTheTargetUnderANewName) {
  const std::u16string first = platform::WriteCopyBeside(source_, target_);
  const std::u16string second = platform::WriteCopyBeside(source_, target_);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with(target_ + u".")) << platform::Utf16ToUtf8(first);
  EXPECT_EQ(ReadFile(first), "new upgrader");
  EXPECT_EQ(ReadFile(second), "new upgrader");
  EXPECT_EQ(ReadFile(target_), "old");
  // Exactly the two copies, so no working file of either call remains.
  EXPECT_EQ(Others(), 2);
}

TEST_F(FileCopyTest, AReadOnlySourceGivesAReadOnlyCopy) {
  ASSERT_TRUE(SetFileAttributesW(Wide(source_), FILE_ATTRIBUTE_READONLY));
  const std::u16string copy = platform::WriteCopyBeside(source_, target_);
  // Reset before the first check that can end the test, because Windows does not delete a
  // read-only file. The copy gets the same treatment at the end.
  SetFileAttributesW(Wide(source_), FILE_ATTRIBUTE_NORMAL);
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(ReadFile(copy), "new upgrader");
  EXPECT_TRUE(GetFileAttributesW(Wide(copy)) & FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW(Wide(copy), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileCopyTest, NothingIsLeftWhenThereIsNothingToCopy) {
  ASSERT_TRUE(CreateDirectoryW(Wide(folder_ / u"文件夹"), nullptr));
  EXPECT_EQ(platform::WriteCopyBeside(folder_ / u"missing.exe", target_), u"");
  EXPECT_EQ(platform::WriteCopyBeside(folder_ / u"文件夹", target_), u"");
  // Here the source is good but the target's folder does not exist, and the call must not make it.
  EXPECT_EQ(platform::WriteCopyBeside(source_, folder_ / u"missing\\升级.exe"), u"");
  EXPECT_EQ(platform::WriteCopyBeside(u"", target_), u"");
  EXPECT_EQ(platform::WriteCopyBeside(source_, u""), u"");
  EXPECT_EQ(Others(), 1) << "only the folder";
  EXPECT_EQ(ReadFile(target_), "old");
}

}  // namespace
