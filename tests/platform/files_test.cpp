/*
 * Covers the file helpers of the platform layer: size, bounded and whole reads, deletion,
 * replacing moves, opening for update, seeking, and writing through a temporary file. Most tests
 * run a table of paths through one helper and compare both its result and what is left on disk.
 * Failure shows as nullopt, false or a null stream, and a failed call must leave existing files as
 * they were. Paths beyond ASCII appear in several tables because the helpers take UTF-16 text.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::FileContents;
using testsupport::PathText;
using testsupport::TempDir;

// Returns the path it was given, so a folder can be made inside a table's initializer.
std::filesystem::path EmptyFolder(const std::filesystem::path& path) {
  std::filesystem::create_directory(path);
  return path;
}

// What a stream holds from its current position on.
std::string RestOf(std::FILE* stream) {
  // Appending by count keeps zero bytes. The loop ends when fread returns 0, which leaves the
  // stream at its end; the update test relies on that.
  std::string text;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) text.append(buffer, n);
  return text;
}

TEST(Files, SizeIsForFilesOnly) {
  TempDir dir;
  EXPECT_EQ(platform::FileSize(PathText(dir.Write("a.bin", "12345"))), 5u);
  EXPECT_EQ(platform::FileSize(PathText(dir.Write("empty", ""))), 0u);
  // nullopt keeps "no file" apart from an empty file, whose size is 0.
  EXPECT_EQ(platform::FileSize(PathText(dir.path())), std::nullopt);
  EXPECT_EQ(platform::FileSize(PathText(dir.path() / "missing")), std::nullopt);
  EXPECT_EQ(platform::FileSize(u""), std::nullopt);
}

TEST(Files, ReadBytesTakesWholeRegularFilesWithinTheLimit) {
  TempDir dir;
  // The length is spelled out because the data begins with a zero byte; without it the string
  // would come out empty.
  const std::string binary("\x00\xff\x10zip\x00", 7);
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    std::filesystem::path path;
    uint64_t limit;
    std::optional<std::string> contents;
  } cases[] = {
      {dir.Write("a.bin", binary), 7, binary},                             // exactly at the limit
      {dir.Write("b.bin", binary), 6, std::nullopt},                       // one byte over it
      {dir.Write("empty", ""), 100, std::nullopt},                         // nothing to read
      {dir.path() / "folder", 1 << 20, std::nullopt},                      // not a file
      {dir.path() / "missing", 100, std::nullopt},                         // nothing there
      {dir.Write("名字.xml", "<Window/>"), 100, std::string("<Window/>")},  // a path beyond ASCII
  };
  for (const Case& c : cases) {
    // The limit is inclusive, and a file above it is refused rather than cut short: 7 bytes pass
    // with limit 7 and give nullopt with limit 6. An empty file gives nullopt too, unlike with
    // ReadWholeFile.
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadFileBytes(PathText(c.path), c.limit);
    ASSERT_EQ(bytes.has_value(), c.contents.has_value()) << c.path;
    if (bytes) {
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.contents) << c.path;
    }
  }
  EXPECT_EQ(platform::ReadFileBytes(u"", 100), std::nullopt);
}

TEST(Files, DeleteRemovesFilesButNoFolders) {
  TempDir dir;
  const auto file = dir.Write("a.bin", "x");
  EXPECT_TRUE(platform::DeleteFileW(PathText(file)));
  EXPECT_FALSE(std::filesystem::exists(file));
  // Deleting what is already gone counts as failure.
  EXPECT_FALSE(platform::DeleteFileW(PathText(file)));
  std::filesystem::create_directory(dir.path() / "empty");
  EXPECT_FALSE(platform::DeleteFileW(PathText(dir.path() / "empty")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "empty"));
}

TEST(Files, MoveReplacesTheTarget) {
  TempDir dir;
  const auto from = dir.Write("new.dlsm", "new contents");
  const auto to = dir.Write("setup.exe", "old");
  ASSERT_TRUE(platform::MoveFileReplacing(PathText(from), PathText(to)));
  EXPECT_FALSE(std::filesystem::exists(from));
  std::ifstream in(to);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "new contents");
  EXPECT_FALSE(platform::MoveFileReplacing(PathText(from), PathText(to)));  // nothing left to move
  // The inner folder makes the target non-empty. A refused move must also leave its source in
  // place, which the last check confirms.
  std::filesystem::create_directories(dir.path() / "folder" / "inside");
  const auto again = dir.Write("again", "x");
  EXPECT_FALSE(platform::MoveFileReplacing(PathText(again), PathText(dir.path() / "folder")));  // not onto a folder
  EXPECT_TRUE(std::filesystem::exists(again));
}

TEST(Files, OpenForUpdateTakesRegularFilesOnlyAndNeverFollowsALink) {
  TempDir dir;
  const auto target = dir.Write("target", "keep");
  std::filesystem::create_symlink(target, dir.path() / "link");
  // Points at a name that does not exist. An open that followed the link could create that file,
  // so its absence is checked after the loop.
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
  struct Case {
    std::filesystem::path path;
    bool truncate;
    std::optional<std::string> contents;  // what the stream reads from offset 0; nullopt: no stream
  } cases[] = {
      {dir.path() / "new", false, ""},                               // created
      {dir.Write("old", "0123456789"), false, "0123456789"},          // kept
      {dir.Write("emptied", "0123456789"), true, ""},                 // emptied
      {dir.Write("名字.dlsm", "abc"), false, "abc"},                  // a path beyond ASCII
      {dir.path() / "link", false, std::nullopt},
      {dir.path() / "link", true, std::nullopt},
      {dir.path() / "dangling", false, std::nullopt},                 // makes nothing where it points
      {dir.path(), false, std::nullopt},                              // a folder
      {dir.path() / "no" / "such" / "folder", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + (c.truncate ? " truncated" : ""));
    // A value that matches no case's size, so a stream returned without setting the size is
    // noticed.
    uint64_t size = 12345;
    std::FILE* stream = platform::OpenRegularFileForUpdate(PathText(c.path), c.truncate, size);
    ASSERT_EQ(stream != nullptr, c.contents.has_value());
    if (!stream) continue;
    EXPECT_EQ(size, c.contents->size());
    EXPECT_EQ(RestOf(stream), *c.contents);
    // C allows a write straight after a read on an update stream only once the read has met the
    // end of the file, as RestOf just did. The plus sign therefore lands at the end: "abc" becomes
    // "abc+".
    EXPECT_EQ(std::fputs("+", stream) >= 0 && platform::SyncStream(stream), true);
    // Closing comes before the contents are read back by path.
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(FileContents(c.path), *c.contents + "+");
  }
  // Neither link case reached the file behind it, not even the one that asks for truncation.
  EXPECT_EQ(FileContents(target), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
}

TEST(Files, SeekReachesBeyondFourGigabytes) {
  TempDir dir;
  const auto path = dir.Write("big.dlsm", "");
  // 5 GiB is 5368709120, above 2^32 = 4294967296. An offset squeezed into 32 bits would wrap to
  // 1073741824 and land inside the file.
  constexpr int64_t kSize = 5ll * 1024 * 1024 * 1024;
  std::filesystem::resize_file(path, kSize);  // sparse: takes no space
  uint64_t size = 0;
  std::FILE* stream = platform::OpenRegularFileForUpdate(PathText(path), false, size);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(size, static_cast<uint64_t>(kSize));
  EXPECT_FALSE(platform::SeekStream(stream, -1));
  ASSERT_TRUE(platform::SeekStream(stream, kSize));
  EXPECT_EQ(std::fputs("end", stream), 1);
  // C requires a reposition between writing and reading on the same stream. One byte past the old
  // end skips the 'e', so "nd" remains.
  ASSERT_TRUE(platform::SeekStream(stream, kSize + 1));
  EXPECT_EQ(RestOf(stream), "nd");
  EXPECT_EQ(std::fclose(stream), 0);
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<uint64_t>(kSize + 3));
}

// The words of a reason are the system's (tests/platform_linux/files_test.cpp holds Linux's); here
// only that there is one when, and only when, the call failed.
TEST(Files, ReadWholeTakesAnyFileAndSaysWhyItCannot) {
  TempDir dir;
  const std::string binary("\x00\xff\x10zip\x00", 7);
  // An empty file is a success here and yields an empty string; only nullopt stands for failure.
  struct Case {
    std::filesystem::path path;
    std::optional<std::string> contents;
  } cases[] = {
      {dir.Write("a.bin", binary), binary},
      {dir.Write("empty", ""), ""},
      {dir.Write("名字.xml", "<UpdateList/>"), "<UpdateList/>"},
      {dir.Write("large", std::string(200000, 'x')), std::string(200000, 'x')},
      {dir.path() / "missing", std::nullopt},
      {dir.path(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Declared anew for each case, so a reason left by an earlier failure cannot show up in a
    // later success.
    std::u16string reason;
    const std::optional<std::string> contents = platform::ReadWholeFile(PathText(c.path), reason);
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(reason.empty(), c.contents.has_value());
  }
}

TEST(Files, WriteThroughTemporaryReplacesTheFileOrLeavesEverythingAsItWas) {
  TempDir dir;
  const auto path = dir.Write("vesk.xml", "old");
  const auto part = dir.path() / "vesk.xml.part";
  std::u16string reason;
  // The explicit length 4 keeps the zero byte after "new", showing that the data is written by
  // length and not as a C string.
  ASSERT_TRUE(platform::WriteFileThroughTemporary(PathText(path), PathText(part), std::string("new\0", 4), reason));
  EXPECT_EQ(FileContents(path), std::string("new\0", 4));
  EXPECT_FALSE(std::filesystem::exists(part));

  // The three failures differ in what they may leave: a temporary file that already exists stays
  // with its contents, one made on the way to a blocked target must be gone again, and in a
  // missing folder none can be made.
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::filesystem::path part;
  } cases[] = {
      {"another writer's temporary file", path, dir.Write("taken.part", "other")},
      {"a folder in the way", EmptyFolder(dir.path() / "folder"), dir.path() / "folder.part"},
      {"no such folder", dir.path() / "no" / "x", dir.path() / "no" / "x.part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Existence is recorded apart from the contents, so a leftover empty temporary file is caught
    // as well.
    const bool partThere = std::filesystem::exists(c.part);
    const std::string partBefore = FileContents(c.part);
    EXPECT_FALSE(platform::WriteFileThroughTemporary(PathText(c.path), PathText(c.part), "data", reason));
    EXPECT_NE(reason, u"");
    EXPECT_EQ(std::filesystem::exists(c.part), partThere);
    EXPECT_EQ(FileContents(c.part), partBefore);
  }
  // The first case aimed at this same path, so the data from the successful write must have
  // survived it.
  EXPECT_EQ(FileContents(path), std::string("new\0", 4));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "folder"));
}

}  // namespace
