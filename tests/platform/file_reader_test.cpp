/*
 * Checks platform::FileReader, which opens one regular file, reports its size and reads ranges at
 * given offsets. Open has to succeed before ReadAt can, and a refused call leaves the reader as it
 * was. The length of a read is the size of the buffer passed in.
 */
#include "platform/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::PathText;
using testsupport::TempDir;

TEST(FileReader, OpensRegularFilesOnly) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    std::filesystem::path path;
    bool opens;
    // The size reported after Open, which stays 0 when the file is refused. An empty file and a
    // missing one therefore differ only in what Open returns.
    uint64_t size;
  } cases[] = {
      {dir.Write("a.bin", "0123456789"), true, 10},
      {dir.Write("empty", ""), true, 0},       // nothing to read, but a file
      {dir.Write("名字.exe", "MZ"), true, 2},  // a path beyond ASCII
      {dir.path() / "folder", false, 0},
      {dir.path() / "missing", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::FileReader reader;
    EXPECT_EQ(reader.size(), 0u);
    EXPECT_EQ(reader.Open(PathText(c.path)), c.opens);
    EXPECT_EQ(reader.size(), c.size);
  }
}

TEST(FileReader, ReadsAnyRangeWithinTheFileAndNoneBeyond) {
  TempDir dir;
  const std::string bytes = testsupport::PatternBytes(70000);
  platform::FileReader reader;
  ASSERT_TRUE(reader.Open(PathText(dir.Write("big.bin", bytes))));
  // A range fits when offset <= 70000 and size <= 70000 - offset. In the last case offset + size
  // wraps round to 0, so a check that adds first would let it through.
  struct Case {
    uint64_t offset;
    size_t size;
    bool read;
  } cases[] = {
      {0, 70000, true},      // the whole file
      {69999, 1, true},      // its last byte
      {70000, 0, true},      // nothing, at the end
      {12345, 40000, true},  // a piece in the middle
      {69999, 2, false},     // one byte beyond the end
      {70001, 0, false},     // starting beyond the end
      {UINT64_MAX, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
    std::vector<uint8_t> buffer(c.size);
    ASSERT_EQ(reader.ReadAt(c.offset, buffer), c.read);
    if (c.read) {
      EXPECT_EQ(std::string(buffer.begin(), buffer.end()), bytes.substr(c.offset, c.size));
    }
  }
}

TEST(FileReader, AReaderHoldsOneFile) {
  TempDir dir;
  platform::FileReader reader;
  std::vector<uint8_t> byte(1);
  EXPECT_FALSE(reader.ReadAt(0, byte));  // nothing open yet
  ASSERT_TRUE(reader.Open(PathText(dir.Write("first", "1"))));
  // The second file is refused without replacing the first: the size stays 1, not 2, and the byte
  // read is still '1'.
  EXPECT_FALSE(reader.Open(PathText(dir.Write("second", "22"))));
  EXPECT_EQ(reader.size(), 1u);
  ASSERT_TRUE(reader.ReadAt(0, byte));
  EXPECT_EQ(byte[0], '1');
}

}  // namespace
