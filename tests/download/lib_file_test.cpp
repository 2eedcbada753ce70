/*
 * Tests CLibFile on real files in a temporary folder. One object holds at most one file: Open
 * replaces the one before, and Close sets the position back to 0. Writes go to the end and advance
 * the position, while reads start at offset 0 and leave it alone. Results are checked through the
 * return values and, once the file is closed, through the contents on disk.
 */
#include "download/lib_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::FileContents;
using testsupport::PathText;
using testsupport::TempDir;

// The second argument of Open chooses between keeping the contents, with the position at their
// end, and cutting the file to nothing.
TEST(LibFile, OpenCreatesMissingFilesAndAppendsToExistingOnes) {
  TempDir dir;
  CLibFile file;
  const auto missing = dir.path() / "new.dlsm";
  ASSERT_NE(file.Open(PathText(missing), false), nullptr);
  EXPECT_EQ(file.Position(), 0);
  EXPECT_TRUE(std::filesystem::exists(missing));

  const auto existing = dir.Write("old.dlsm", std::string(1000, 'a'));
  ASSERT_NE(file.Open(PathText(existing), false), nullptr);  // closes the first one
  EXPECT_EQ(file.Position(), 1000);
  // Write returns 1 for success, not a byte count; Read does return the count. The position goes
  // from 1000 to 1010.
  EXPECT_EQ(file.Write("0123456789", 10), 1);
  EXPECT_EQ(file.Position(), 1010);
  EXPECT_TRUE(file.Close());
  // Position is also 0 with no file open, so 0 alone doesn't tell an empty open file from a closed
  // one.
  EXPECT_EQ(file.Position(), 0);
  EXPECT_EQ(FileContents(existing), std::string(1000, 'a') + "0123456789");

  // Truncation happens in Open itself: nothing is written before Close, yet the file ends up
  // empty.
  ASSERT_NE(file.Open(PathText(existing), true), nullptr);
  EXPECT_EQ(file.Position(), 0);
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(existing), 0u);
}

// The path is taken whole (wide on Windows), so the data file of a download works in a folder of
// any name.
TEST(LibFile, FilesInFoldersOfAnyNameAreWrittenAndRead) {
  TempDir dir;
  // The last name lies outside the basic plane: one character, two UTF-16 units, four UTF-8 bytes.
  // A conversion unit by unit would break it.
  for (const std::u16string name : {u"下载 测试", u"Zoë's Ärger", u"\U0001F600"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const auto folder = dir.path() / platform::ToFsPath(name);
    std::filesystem::create_directories(folder);
    const auto path = folder / platform::ToFsPath(name + u".dlsm");
    CLibFile file;
    ASSERT_NE(file.Open(PathText(path), false), nullptr);
    EXPECT_EQ(file.Write("payload", 7), 1);
    char back[16] = {};
    // The read comes before Close, so written data must already be visible through the same
    // object. Asking for 16 bytes yields the 7 there are.
    EXPECT_EQ(file.Read(back, sizeof back), 7);
    EXPECT_EQ(std::string(back, 7), "payload");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(FileContents(path), "payload");
  }
}

TEST(LibFile, OpenFailsForFoldersAndEmptyPaths) {
  TempDir dir;
  CLibFile file;
  // The third path fails because Open creates a missing file but not its missing parent folders.
  for (const std::u16string& path : {PathText(dir.path()), std::u16string(), PathText(dir.path() / "no" / "such" / "folder.cfg")}) {
    EXPECT_EQ(file.Open(path, false), nullptr);
    EXPECT_EQ(file.Position(), 0);
  }
  char byte = 'x';
  EXPECT_EQ(file.Write(&byte, 1), -1);
  EXPECT_EQ(file.Read(&byte, 1), -1);
}

TEST(LibFile, OpensNoSymbolicLink) {
  TempDir dir;
  const auto target = dir.Write("target", "keep");
  const auto link = dir.path() / "link.cfg";
  std::filesystem::create_symlink(target, link);
  CLibFile file;
  // Truncating is tried as well, because following the link then would empty the target.
  for (const bool truncate : {false, true}) EXPECT_EQ(file.Open(PathText(link), truncate), nullptr);
  EXPECT_EQ(FileContents(target), "keep");
  EXPECT_TRUE(file.Close());  // nothing open, nothing lost
}

TEST(LibFile, OpensNothingButARegularFile) {
  TempDir dir;
#ifdef _WIN32
  // A device name opens the device in any folder.
  const auto special = dir.path() / "NUL";
#else
  // Opening one end of a FIFO normally blocks until the other end is opened, so an Open that
  // waited would hang here instead of failing.
  const auto special = dir.path() / "fifo.dlsm";
  ASSERT_EQ(mkfifo(special.c_str(), 0600), 0);
#endif
  CLibFile file;
  for (const bool truncate : {false, true}) EXPECT_EQ(file.Open(PathText(special), truncate), nullptr);
  EXPECT_TRUE(file.Close());
}

TEST(LibFile, RefusesEmptyWritesAndReads) {
  TempDir dir;
  CLibFile file;
  ASSERT_NE(file.Open(PathText(dir.Write("f", "abc")), false), nullptr);
  char buffer[4];
  EXPECT_EQ(file.Write(buffer, 0), -1);
  EXPECT_EQ(file.Write(nullptr, 3), -1);
  // The refused writes leave the position at the end of "abc".
  EXPECT_EQ(file.Position(), 3);
  EXPECT_EQ(file.Read(buffer, 0), -1);
  EXPECT_EQ(file.Read(nullptr, 3), -1);
}

// Reading and appending can be mixed freely: the position goes 100, 104, 108 over the two writes,
// whatever is read in between.
TEST(LibFile, ReadAlwaysStartsAtTheHeadAndLeavesThePosition) {
  TempDir dir;
  const auto path = dir.Write("state.cfg", std::string(100, 'h'));
  CLibFile file;
  ASSERT_NE(file.Open(PathText(path), false), nullptr);
  char buffer[264];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 100);
  EXPECT_EQ(file.Position(), 100);
  EXPECT_EQ(file.Write("tail", 4), 1);
  EXPECT_EQ(file.Read(buffer, 3), 3);  // after a write, still from offset 0
  EXPECT_EQ(std::string(buffer, 3), "hhh");
  EXPECT_EQ(file.Write("more", 4), 1);  // and writing goes on where it stopped
  EXPECT_EQ(file.Position(), 108);
  file.Close();
  EXPECT_EQ(FileContents(path), std::string(100, 'h') + "tailmore");
}

// 5 GiB is 5368709120 bytes; a position kept in 32 bits would come out as 1073741824.
TEST(LibFile, HandlesFilesBeyondFourGigabytes) {
  TempDir dir;
  const auto path = dir.path() / "big.dlsm";
  const int64_t size = 5ll * 1024 * 1024 * 1024;
  { std::ofstream create(path); }
  // resize_file works only on a file that exists, hence the empty one created just before.
  std::error_code error;
  std::filesystem::resize_file(path, size, error);  // sparse where the file system can: takes no space
  ASSERT_FALSE(error) << error.message();
  CLibFile file;
  ASSERT_NE(file.Open(PathText(path), false), nullptr);
  EXPECT_EQ(file.Position(), size);
  EXPECT_EQ(file.Write("end", 3), 1);
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<uint64_t>(size + 3));
  // Only the last three bytes are read back, which avoids loading 5 GiB into memory.
  std::ifstream in(path, std::ios::binary);
  in.seekg(size);
  std::string tail(3, '\0');
  in.read(tail.data(), 3);
  EXPECT_EQ(tail, "end");
}

}  // namespace
