/*
 * Checks that an embedded resource is written to a file whatever stands in its place: an older
 * file is replaced, something that cannot be deleted is renamed out of the way, and the call
 * reports failure when neither works. The fixture reads the resource directly through the platform
 * layer, and the tests compare the extracted file with those bytes. Counting the folder's entries
 * shows whether anything was left behind.
 */
#include "app/install/resource_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/resources.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExtractResourceToFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Beyond the ANSI code page, as a user's profile folder may be.
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path() / u"本地 存储";
    fs::create_directories(dir_);
    const auto bytes = platform::FindResourceW(u"#202", u"LOCALSTORAGE");
    resource_.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_EQ(resource_.size(), 3072u);
  }
  std::u16string Path(const fs::path& p) { return testsupport::PathText(p); }

  testsupport::TempDir temp_;
  fs::path dir_;
  std::string resource_;
};

TEST_F(ExtractResourceToFileTest, WritesTheResourceAndReplacesAnOlderFile) {
  const fs::path file = dir_ / "out.db";
  EXPECT_TRUE(ExtractResourceToFile(202, u"LOCALSTORAGE", Path(file)));
  EXPECT_EQ(ReadBytes(file), resource_);
  // Longer than the resource: writing over it without truncation would leave 1,928 of its 5,000
  // bytes after the 3,072 new ones.
  std::ofstream(file) << std::string(5000, 'x');
  // The type name is in lower case here, since the lookup must ignore case.
  EXPECT_TRUE(ExtractResourceToFile(202, u"localstorage", Path(file)));
  EXPECT_EQ(ReadBytes(file), resource_);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExtractResourceToFileTest, SomethingThatCannotBeDeletedIsMovedAside) {
  const fs::path file = dir_ / "out.db";
  // A folder with something in it stands where the file should go: a plain delete fails on it, but
  // a rename works.
  fs::create_directories(file / "inside");
  EXPECT_TRUE(ExtractResourceToFile(202, u"LOCALSTORAGE", Path(file)));
  EXPECT_EQ(ReadBytes(file), resource_);
  int movedAside = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = platform::Utf16ToUtf8(testsupport::PathText(entry.path().filename()));
    if (name == "out.db") continue;
    // "out.db.<tick count>.tmp"
    ASSERT_TRUE(name.starts_with("out.db.") && name.ends_with(".tmp")) << name;
    // 7 is the length of "out.db." and 11 adds the 4 of ".tmp": "out.db.1234.tmp" has 15
    // characters, so 4 are taken from position 7, "1234".
    const std::string ticks = name.substr(7, name.size() - 11);
    EXPECT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.find_first_not_of("-0123456789"), std::string::npos) << name;
    // The folder was moved with its contents, not emptied.
    EXPECT_TRUE(fs::exists(entry.path() / "inside"));
    ++movedAside;
  }
  EXPECT_EQ(movedAside, 1);
}

TEST_F(ExtractResourceToFileTest, FailsWhenTheOldFileCanNeitherGoNorMove) {
#ifdef _WIN32
  // Open in the C runtime, which shares no deletion: the system neither deletes nor renames it.
  const fs::path file = dir_ / "held.db";
  std::ofstream(file) << "old";
  std::ifstream held(file);
  ASSERT_TRUE(held.is_open());
  EXPECT_FALSE(ExtractResourceToFile(202, u"LOCALSTORAGE", Path(file)));
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
#else
  // A kernel file: no one may delete or rename it.
  EXPECT_FALSE(ExtractResourceToFile(202, u"LOCALSTORAGE", u"/proc/version"));
#endif
}

TEST_F(ExtractResourceToFileTest, FailsWithoutTheResourceOrTheFolder) {
  // No resource has this number, and the failure must not leave an empty file behind.
  EXPECT_FALSE(ExtractResourceToFile(203, u"LOCALSTORAGE", Path(dir_ / "none.db")));
  EXPECT_FALSE(fs::exists(dir_ / "none.db"));
  // The target's folder is not created on demand.
  EXPECT_FALSE(ExtractResourceToFile(202, u"LOCALSTORAGE", Path(dir_ / "missing folder" / "out.db")));
  EXPECT_FALSE(fs::exists(dir_ / "missing folder"));
}

}  // namespace
