// The file calls on the real Windows file system, in a folder whose name the ANSI code page cannot
// carry.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/folders.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

using wintest::ReadFile;
using wintest::TempFolder;
using wintest::WriteFile;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

class FilesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with paths built
  // on an empty folder name.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  TempFolder folder_;
};

TEST_F(FilesTest, SizeIsTheFilesAndNothingForFoldersOrMissingFiles) {
  ASSERT_TRUE(WriteFile(folder_ / u"五 bytes", "12345"));
  ASSERT_TRUE(WriteFile(folder_ / u"empty", ""));
  EXPECT_EQ(platform::FileSize(folder_ / u"五 bytes"), 5u);
  // An empty file answers 0, which callers can tell apart from the nullopt of a folder or a
  // missing file.
  EXPECT_EQ(platform::FileSize(folder_ / u"empty"), 0u);
  EXPECT_EQ(platform::FileSize(folder_.path()), std::nullopt);
  EXPECT_EQ(platform::FileSize(folder_ / u"missing"), std::nullopt);
  EXPECT_EQ(platform::FileSize(u""), std::nullopt);
}

TEST_F(FilesTest, DeleteRemovesFilesOnly) {
  ASSERT_TRUE(WriteFile(folder_ / u"文件", "x"));
  ASSERT_TRUE(platform::CreateDirectoryW(folder_ / u"子"));
  EXPECT_TRUE(platform::DeleteFileW(folder_ / u"文件"));
  EXPECT_EQ(platform::FileSize(folder_ / u"文件"), std::nullopt);
  EXPECT_FALSE(platform::DeleteFileW(folder_ / u"文件"));
  // The folder is empty, so it is refused for being a folder and not for its contents.
  EXPECT_FALSE(platform::DeleteFileW(folder_ / u"子"));
  EXPECT_TRUE(platform::DirectoryExists(folder_ / u"子"));
  EXPECT_FALSE(platform::DeleteFileW(u""));
}

TEST_F(FilesTest, MoveReplacesTheTarget) {
  ASSERT_TRUE(WriteFile(folder_ / u"新", "new"));
  ASSERT_TRUE(WriteFile(folder_ / u"旧", "old and longer"));
  EXPECT_TRUE(platform::MoveFileReplacing(folder_ / u"新", folder_ / u"旧"));
  // The old content was longer, so a remainder of it would show here if the target were
  // overwritten in place without being cut.
  EXPECT_EQ(ReadFile(folder_ / u"旧"), "new");
  EXPECT_EQ(platform::FileSize(folder_ / u"新"), std::nullopt);
  // The source went away with the first move, so the same call now fails; the target is still
  // there.
  EXPECT_FALSE(platform::MoveFileReplacing(folder_ / u"新", folder_ / u"旧"));
  EXPECT_FALSE(platform::MoveFileReplacing(u"", folder_ / u"旧"));
}

TEST_F(FilesTest, FullPathsResolveDotsAgainstTheCurrentFolderAndKeepATrailingSeparator) {
  // The current folder belongs to the whole process, so it is saved here and put back at the end.
  // The checks in between are EXPECTs, which let the test go on to that restoring call after a
  // mismatch.
  wchar_t saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(folder_.path())));
  const std::u16string here = folder_.path();
  // The drive letter and its colon, for the case that starts at the root of the drive.
  const std::u16string drive = here.substr(0, 2);
  struct Case {
    std::u16string path, full;
  };
  // In ".\a\..\b\" the ".." cancels "a" and the last separator stays, giving "\b\" below the
  // current folder. In "\x\..\..\y" the first ".." cancels "x" and the second stops at the root,
  // giving "\y". Forward slashes come back as backslashes, and an empty path stays empty instead
  // of becoming the current folder.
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

TEST_F(FilesTest, ReadsWholeRegularFilesWithinTheLimit) {
  // The length is given because the text holds a zero byte, at which a plain literal would end:
  // the four bytes are 'a', 0, 'b' and 0xff.
  ASSERT_TRUE(WriteFile(folder_ / u"数据", std::string("a\0b\xff", 4)));
  ASSERT_TRUE(WriteFile(folder_ / u"empty", ""));
  EXPECT_EQ(platform::ReadFileBytes(folder_ / u"数据", 4), (std::vector<uint8_t>{'a', 0, 'b', 0xff}));
  // The limit is inclusive: 4 admits the four bytes, while 3 gives nothing at all instead of the
  // first three.
  EXPECT_EQ(platform::ReadFileBytes(folder_ / u"数据", 3), std::nullopt);
  // An empty file counts as nothing to read here, unlike in ReadWholeFile, which answers it with
  // an empty string.
  EXPECT_EQ(platform::ReadFileBytes(folder_ / u"empty", 10), std::nullopt);
  EXPECT_EQ(platform::ReadFileBytes(folder_.path(), 10), std::nullopt);
  EXPECT_EQ(platform::ReadFileBytes(folder_ / u"missing", 10), std::nullopt);
  // NUL is a device that can be opened like a file, so it is the regular-file check that must turn
  // it away.
  EXPECT_EQ(platform::ReadFileBytes(u"NUL", 10), std::nullopt);
}

TEST_F(FilesTest, UpdateStreamsCreateKeepOrEmptyARegularFile) {
  const std::u16string path = folder_ / u"下载.dlsm";
  // Starts at a value that no step expects, so the 0 below must have been written by the call.
  uint64_t size = 99;
  std::FILE* created = platform::OpenRegularFileForUpdate(path, false, size);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(std::fwrite("0123456789", 1, 10, created), 10u);
  // Writing "ab" at offset 2 replaces "23" and leaves the rest, so "0123456789" becomes
  // "01ab456789".
  ASSERT_TRUE(platform::SeekStream(created, 2));
  ASSERT_EQ(std::fwrite("ab", 1, 2, created), 2u);
  // The file is read back while the stream is still open. Without this step the bytes could still
  // sit in the stream's buffer.
  EXPECT_TRUE(platform::SyncStream(created));
  EXPECT_EQ(ReadFile(path), "01ab456789");
  ASSERT_EQ(std::fclose(created), 0);

  // With false the existing content is kept: the size is the 10 bytes written above, and reading
  // starts at the beginning.
  std::FILE* kept = platform::OpenRegularFileForUpdate(path, false, size);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(size, 10u);
  // Two bytes are read into three zeroed ones, so the last one ends the string.
  char head[3] = {};
  EXPECT_EQ(std::fread(head, 1, 2, kept), 2u);
  EXPECT_EQ(std::string(head), "01");
  ASSERT_EQ(std::fclose(kept), 0);

  std::FILE* emptied = platform::OpenRegularFileForUpdate(path, true, size);
  ASSERT_NE(emptied, nullptr);
  // The size is the one after emptying, not the 10 bytes that the file had before.
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(std::fclose(emptied), 0);
  EXPECT_EQ(platform::FileSize(path), 0u);
}

TEST_F(FilesTest, UpdateStreamsRefuseFoldersDevicesAndEmptyPaths) {
  uint64_t size = 0;
  EXPECT_EQ(platform::OpenRegularFileForUpdate(folder_.path(), false, size), nullptr);
  EXPECT_EQ(platform::OpenRegularFileForUpdate(u"NUL", false, size), nullptr);
  EXPECT_EQ(platform::OpenRegularFileForUpdate(u"", false, size), nullptr);
  // Only the file itself may be created; a missing folder on the way makes the call fail.
  EXPECT_EQ(platform::OpenRegularFileForUpdate(folder_ / u"missing\\file", false, size), nullptr);
  EXPECT_FALSE(platform::SeekStream(nullptr, 0));
  EXPECT_FALSE(platform::SyncStream(nullptr));
}

TEST_F(FilesTest, SeeksBeyondFourGigabytes) {
  uint64_t size = 0;
  std::FILE* stream = platform::OpenRegularFileForUpdate(folder_ / u"big", false, size);
  ASSERT_NE(stream, nullptr);
  // 4294967303, which does not fit in 32 bits: an offset cut to 32 bits would land at 7. Nothing
  // is written there, so the test needs no disk space for it.
  const int64_t beyond = (int64_t{1} << 32) + 7;
  ASSERT_TRUE(platform::SeekStream(stream, beyond));
  EXPECT_EQ(_ftelli64(stream), beyond);
  EXPECT_FALSE(platform::SeekStream(stream, -1));
  ASSERT_EQ(std::fclose(stream), 0);
}

TEST_F(FilesTest, WholeFilesReadWithTheSystemsReasonWhenTheyCannotBe) {
  // Eight bytes: three of "<a>", the zero byte and four of "</a>". The zero must not end the text
  // early.
  ASSERT_TRUE(WriteFile(folder_ / u"清单.xml", std::string("<a>\0</a>", 8)));
  std::u16string reason;
  EXPECT_EQ(platform::ReadWholeFile(folder_ / u"清单.xml", reason), std::string("<a>\0</a>", 8));
  ASSERT_TRUE(WriteFile(folder_ / u"empty", ""));
  EXPECT_EQ(platform::ReadWholeFile(folder_ / u"empty", reason), "");
  // Two successful reads have left the reason empty, so the text found after the missing file
  // comes from that failure.
  EXPECT_TRUE(reason.empty());
  EXPECT_EQ(platform::ReadWholeFile(folder_ / u"missing", reason), std::nullopt);
  EXPECT_FALSE(reason.empty());
}

TEST_F(FilesTest, WritesThroughATemporaryThatIsNeverLeftBehind) {
  const std::u16string target = folder_ / u"目标";
  const std::u16string part = folder_ / u"目标.tmp";
  std::u16string reason;
  ASSERT_TRUE(WriteFile(target, "old"));
  EXPECT_TRUE(platform::WriteFileThroughTemporary(target, part, "new", reason));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(platform::FileSize(part), std::nullopt);

  // Another writer's temporary stays as it is, and so does the target.
  ASSERT_TRUE(WriteFile(part, "theirs"));
  // The temporary must be created new: if one already exists the call fails without touching it,
  // and the cleanup after a failure must not remove it either.
  EXPECT_FALSE(platform::WriteFileThroughTemporary(target, part, "mine", reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(ReadFile(part), "theirs");
  EXPECT_EQ(ReadFile(target), "new");
  // Cleared away so that the next case fails because of its target and not because this file is in
  // the way.
  ASSERT_TRUE(platform::DeleteFileW(part));

  // A folder at the target cannot be replaced: the write fails and takes its temporary away.
  ASSERT_TRUE(platform::CreateDirectoryW(folder_ / u"文件夹"));
  // The text of the previous failure would otherwise satisfy the check below.
  reason.clear();
  EXPECT_FALSE(platform::WriteFileThroughTemporary(folder_ / u"文件夹", part, "data", reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(platform::FileSize(part), std::nullopt);
}

}  // namespace
