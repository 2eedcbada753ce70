/*
 * Checks where the program says it lies and how UTF-16 paths cross into std::filesystem and back.
 * The path and folder of the executable come from one answer, which a test can replace for the
 * whole process and must hand back before it ends. The conversion tests first compare strings
 * alone, then open a real file through the converted path, so a unit lost on the way shows either
 * as a changed string or as a file not found.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/extensions.h"
#include "platform/files.h"
#include "platform/path_append.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

namespace {

TEST(Paths, TheExecutableIsThisTestProgramInItsFolder) {
  const std::u16string path = platform::ExecutablePath();
  const std::u16string folder = platform::ExecutableDirectory();
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.substr(1, 2), u":\\") << platform::Utf16ToUtf8(path);
  EXPECT_TRUE(path.ends_with(u"\\platform_win32_tests.exe")) << platform::Utf16ToUtf8(path);
  EXPECT_EQ(platform::PathAppend(folder, u"platform_win32_tests.exe"), path);
  EXPECT_TRUE(platform::FileSize(path).has_value());
  EXPECT_EQ(platform::kPathSeparator, u'\\');
}

// The tests' answer stands in front of the system's, a folder of any name and a root included,
// until the system's own answer is asked back.
TEST(Paths, ATestsAnswerForTheExecutableStandsUntilTakenBack) {
  const std::u16string own = platform::ExecutablePath();
  struct Case {
    std::u16string path, folder;
  } cases[] = {
      {u"C:\\测试 folder\\upgrade.exe", u"C:\\测试 folder"},
      {u"D:\\upgrade.exe", u"D:\\"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    platform::SetExecutablePathForTesting(c.path);
    EXPECT_EQ(platform::ExecutablePath(), c.path);
    EXPECT_EQ(platform::ExecutableDirectory(), c.folder);
  }
  // The empty path of the last case is still an answer, so only nullopt ends the replacement.
  // Without this call later tests in the process would see an empty executable path.
  platform::SetExecutablePathForTesting(std::nullopt);
  EXPECT_EQ(platform::ExecutablePath(), own);
}

// Equal sizes show that each UTF-16 unit becomes one wchar_t: the emoji counts as two. The lone
// 0xD800 has no valid UTF-8 form, so a conversion that went through UTF-8 could not bring it back.
TEST(Paths, FileSystemPathsCarryEveryUtf16Unit) {
  const std::u16string cases[] = {
      u"C:\\plain\\upgrade.exe",
      u"C:\\测试 folder\\upgrade.ini",
      u"\\\\server\\share\\Zoë",
      u"D:\\data\\\U0001F600.bin",
      std::u16string(u"C:\\lone ") + char16_t{0xD800},
      u"relative\\子",
      u"",
  };
  for (const std::u16string& path : cases) {
    const std::filesystem::path fs = platform::ToFsPath(path);
    EXPECT_EQ(fs.native().size(), path.size());
    EXPECT_EQ(platform::FromFsPath(fs), path) << platform::Utf16ToUtf8(path);
  }
}

// The library's own calls reach the file whose name the code page cannot carry.
TEST(Paths, FileSystemPathsOpenFilesOfAnyName) {
  const wintest::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::u16string file = folder / u"维斯克 \U0001F600.txt";
  ASSERT_TRUE(wintest::WriteFile(file, "contents"));
  std::error_code error;
  // "contents" is 8 bytes. The error_code overload reports a failure as a value here, where the
  // other one would throw.
  EXPECT_EQ(std::filesystem::file_size(platform::ToFsPath(file), error), 8u);
  EXPECT_FALSE(error);
  EXPECT_EQ(platform::FileSize(file), 8u);
}

}  // namespace
