#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::PathText;
using testsupport::TempDir;

TEST(Files, SizeIsForFilesOnly) {
  TempDir dir;
  EXPECT_EQ(platform::FileSize(PathText(dir.Write("a.bin", "12345"))), 5u);
  EXPECT_EQ(platform::FileSize(PathText(dir.Write("empty", ""))), 0u);
  EXPECT_EQ(platform::FileSize(PathText(dir.path())), std::nullopt);
  EXPECT_EQ(platform::FileSize(PathText(dir.path() / "missing")), std::nullopt);
  EXPECT_EQ(platform::FileSize(u""), std::nullopt);
}

TEST(Files, ReadBytesTakesWholeRegularFilesWithinTheLimit) {
  TempDir dir;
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
      {"/dev/zero", 1 << 20, std::nullopt},                                // a device never ends
      {dir.Write("名字.xml", "<Window/>"), 100, std::string("<Window/>")},  // a path beyond ASCII
  };
  for (const Case& c : cases) {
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
  std::filesystem::create_directories(dir.path() / "folder" / "inside");
  const auto again = dir.Write("again", "x");
  EXPECT_FALSE(platform::MoveFileReplacing(PathText(again), PathText(dir.path() / "folder")));  // not onto a folder
  EXPECT_TRUE(std::filesystem::exists(again));
}

TEST(Files, FullPathsResolveDotsAgainstTheCurrentFolder) {
  const std::string current = std::filesystem::current_path().string();
  struct Case {
    const char16_t* path;
    std::string full;
  };
  const Case cases[] = {
      {u"/a/b/../c/./d.exe", "/a/c/d.exe"},
      {u"/a/b/", "/a/b/"},
      {u"/../x", "/x"},
      {u"/", "/"},
      {u"down/setup.exe", current + "/down/setup.exe"},
      {u"./x/../y", current + "/y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Utf16ToUtf8(platform::GetFullPathNameW(c.path)), c.full);
  }
  EXPECT_EQ(platform::GetFullPathNameW(u""), u"");
}

}  // namespace
