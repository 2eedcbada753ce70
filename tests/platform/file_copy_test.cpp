/*
 * Exercises platform::WriteCopyBeside, which copies a source file into the target's folder under a
 * name of its own and returns the new path, or an empty string on failure. The target serves only
 * to say where the copy goes: it need not exist, and it is left untouched if it does. Every test
 * starts from a fresh folder that holds the source alone, and a copy that was made stays until the
 * caller removes it.
 */
#include "platform/file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::FileContents;
using testsupport::PathText;
using testsupport::WriteFileContents;

// Bare names in a sorted set make two listings comparable, since directory iteration has no fixed
// order.
std::set<fs::path> FolderEntries(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class FileCopyTest : public testing::Test {
 protected:
  // Non-ASCII names: the copy must take paths whole on every platform.
  void SetUp() override {
    folder_ = dir_.path() / u"副本";
    source_ = folder_ / u"新 upgrade.exe";
    target_ = folder_ / u"upgrade.exe";
    WriteFileContents(source_, testsupport::PatternBytes(300000));
  }

  testsupport::TempDir dir_;
  fs::path folder_, source_, target_;
};

TEST_F(FileCopyTest, CopyIsWholeBesideTheTargetWhichStaysAsItWas) {
  // The pass without a target must come first, because the second one writes the target and leaves
  // it there.
  for (const bool targetExists : {false, true}) {
    if (targetExists) WriteFileContents(target_, "old copy");
    const std::u16string copy = platform::WriteCopyBeside(PathText(source_), PathText(target_));
    ASSERT_FALSE(copy.empty());
    const fs::path copyPath = platform::ToFsPath(copy);
    EXPECT_EQ(copyPath.parent_path(), target_.parent_path());
    EXPECT_NE(copyPath.filename(), target_.filename());
    EXPECT_EQ(FileContents(copyPath), FileContents(source_));
    EXPECT_EQ(fs::exists(target_), targetExists);
    if (targetExists) {
      EXPECT_EQ(FileContents(target_), "old copy");
    }
    fs::remove(copyPath);
  }
}

TEST_F(FileCopyTest, EachCopyHasANameOfItsOwn) {
  const std::u16string first = platform::WriteCopyBeside(PathText(source_), PathText(target_));
  const std::u16string second = platform::WriteCopyBeside(PathText(source_), PathText(target_));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  // The first copy is still on disk when the second is made, so equal contents also show that the
  // second call did not disturb it.
  EXPECT_EQ(FileContents(platform::ToFsPath(first)), FileContents(platform::ToFsPath(second)));
}

TEST_F(FileCopyTest, RunningExecutableCanBeCopied) {
  // The self-update copies the program that runs the copy.
  const std::u16string copy = platform::WriteCopyBeside(platform::ExecutablePath(), PathText(target_));
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(FileContents(platform::ToFsPath(copy)), FileContents(platform::ToFsPath(platform::ExecutablePath())));
}

TEST_F(FileCopyTest, ReadOnlySourceGivesAReadOnlyCopy) {
  // All three write bits go, so the source is read-only for owner, group and others alike.
  fs::permissions(source_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::u16string copy = platform::WriteCopyBeside(PathText(source_), PathText(target_));
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(fs::status(platform::ToFsPath(copy)).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(FileContents(platform::ToFsPath(copy)), FileContents(source_));
  // Windows refuses to delete read-only files, so both get their write permission back before the
  // temporary folder is cleared away.
  for (const fs::path& file : {source_, platform::ToFsPath(copy)})
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileCopyTest, NothingToCopyOrNowhereToPutItLeavesNothing) {
  const fs::path elsewhere = dir_.path() / "no folder" / "upgrade.exe";
  const struct {
    fs::path source, target;
  } cases[] = {
      {folder_ / "absent.exe", target_}, {folder_, target_}, {source_, elsewhere}, {"", target_}, {source_, ""},
  };
  // Taken before the first failing call, so one comparison after the loop catches a partial copy
  // left by any case. The missing folder lies outside this listing and has its own check.
  const std::set<fs::path> before = FolderEntries(folder_);
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WriteCopyBeside(PathText(c.source), PathText(c.target)), u"") << c.source << " " << c.target;
  }
  EXPECT_EQ(FolderEntries(folder_), before);
  EXPECT_FALSE(fs::exists(elsewhere.parent_path()));
}

}  // namespace
