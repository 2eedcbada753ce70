// Paths on Linux: the file-system library's path holds the UTF-8 bytes the system sees, and text
// that UTF-8 cannot carry becomes a replacement character instead of an exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/strings.h"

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

}  // namespace
