// Private temporary folders: unique, the user's alone, under $TMPDIR of any name, and removed only
// when empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "platform/paths.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(TemporaryFolder, IsNewPrivateAndRemovedOnlyWhenEmpty) {
  const testsupport::TempDir base;
  // The name has a space and characters outside ASCII, so the path has to survive the way to
  // UTF-16 and back.
  const fs::path under = base.path() / "临时 folder";
  fs::create_directories(under);
  const testsupport::ScopedEnvironmentVariable tmpdir("TMPDIR", under.string());
  ASSERT_TRUE(tmpdir.ok());

  const std::u16string first = platform::CreateTemporaryFolder(u"vesk-probe-");
  const std::u16string second = platform::CreateTemporaryFolder(u"vesk-probe-");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const std::u16string& folder : {first, second}) {
    const fs::path path = platform::ToFsPath(folder);
    EXPECT_EQ(path.parent_path(), under);
    // rfind with position 0 looks at the start only, so this asks whether the name begins with the
    // prefix.
    EXPECT_EQ(path.filename().string().rfind("vesk-probe-", 0), 0u) << path;
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the bits for the kind of file; 0700 leaves group and others no access at all.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }

  std::ofstream(platform::ToFsPath(first) / "kept") << "x";
  // A folder with something in it is refused and keeps its contents; removal does not go down into
  // it.
  EXPECT_FALSE(platform::RemoveDirectoryW(first));
  EXPECT_TRUE(fs::exists(platform::ToFsPath(first) / "kept"));
  EXPECT_TRUE(platform::RemoveDirectoryW(second));
  EXPECT_FALSE(fs::exists(platform::ToFsPath(second)));
  EXPECT_FALSE(platform::RemoveDirectoryW(second));
  // A plain file is refused too, as only folders are removed here.
  EXPECT_FALSE(platform::RemoveDirectoryW(platform::FromFsPath(platform::ToFsPath(first) / "kept")));
}

TEST(TemporaryFolder, FailsInAMissingFolderAndIgnoresARelativeTmpDir) {
  const testsupport::TempDir base;
  testsupport::ScopedEnvironmentVariable tmpdir("TMPDIR", (base.path() / "missing").string());
  ASSERT_TRUE(tmpdir.ok());
  // An absolute TMPDIR that does not exist is an error, told by the empty string; there is no
  // fallback to /tmp as for a relative one below.
  EXPECT_EQ(platform::CreateTemporaryFolder(u"vesk-probe-"), u"");
  // A relative TMPDIR would put the folder wherever the program happens to stand.
  ASSERT_TRUE(tmpdir.Set("relative"));
  const std::u16string folder = platform::CreateTemporaryFolder(u"vesk-probe-");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(platform::ToFsPath(folder).parent_path(), fs::path("/tmp"));
  // This folder lies outside the test's own base folder, so the test has to remove it itself.
  EXPECT_TRUE(platform::RemoveDirectoryW(folder));
}

}  // namespace
