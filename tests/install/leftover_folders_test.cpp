// The clean-up of the folders "upgrade" and "files" that older upgraders left beside their program:
// only such leftovers go, never what is still in use.
#include "app/install/leftover_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/install/installer_launch.h"
#include "app/product_key.h"
#include "platform/extensions.h"
#include "tests/support/private_registry.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A program folder with two candidates and an outside folder that a link inside a leftover points to.
struct Layout {
  // The candidates upgrade and files lie directly in program, and outside lies next to it. Each
  // case makes the candidates it needs itself.
  fs::path program, upgrade, files, outside;
};

struct Case {
  const char* what;
  // Prepares the candidates and names what is live.
  std::function<void(const Layout&, LiveFiles&)> prepare;
  // Whether anything, be it file, folder or link, must still be at the two paths afterwards. A
  // candidate that the case never made counts as not staying.
  bool upgradeStays, filesStays;
};

// Puts a file inside, so that a removal has to cope with folders that are not empty.
void Folder(const fs::path& path) { testsupport::WriteFileContents(path / "content.bin", "bytes"); }

const Case kCases[] = {
    {"a file of either name is no leftover folder: the program itself may be called upgrade",
     [](const Layout& l, LiveFiles& live) {
       testsupport::WriteFileContents(l.upgrade, "the program");
       live.paths = {l.upgrade};
       Folder(l.files);
     },
     true, false},
    {"the download folder itself stays",
     [](const Layout& l, LiveFiles& live) {
       Folder(l.files);
       Folder(l.upgrade);
       live.paths = {l.files};
     },
     false, true},
    {"a folder that holds the download folder stays",
     [](const Layout& l, LiveFiles& live) {
       // The live path lies below the candidate, so comparing the two for equality would not be
       // enough to keep it.
       Folder(l.upgrade / "files");
       live.paths = {l.upgrade / "files"};
     },
     true, false},
    {"a folder that holds the running program stays",
     [](const Layout& l, LiveFiles& live) {
       testsupport::WriteFileContents(l.files / "bin" / "upgrade", "the program");
       Folder(l.upgrade);
       live.paths = {l.files / "bin" / "upgrade"};
     },
     false, true},
    {"the upgrader folder named with its trailing separator stays",
     [](const Layout& l, LiveFiles& live) {
       // With the separator at its end the path has an empty last component, so it does not
       // compare equal to the plain folder path although both name the same folder.
       Folder(l.upgrade);
       live.paths = {l.upgrade.native() + fs::path::preferred_separator};
     },
     true, false},
    {"a live folder not made yet keeps the folder it would lie in",
     [](const Layout& l, LiveFiles& live) {
       // Neither "not" nor "yet" exists, so a check that resolves only existing paths would miss
       // that they belong under files.
       Folder(l.files);
       live.paths = {l.files / "not" / "yet"};
     },
     false, true},
    {"a folder holding the installer of a deferred installation stays",
     [](const Layout& l, LiveFiles& live) {
       // The installer is given as a bare file name and no live path is set, so the folder can be
       // kept only by finding that file in it.
       testsupport::WriteFileContents(l.upgrade / "vesksetupnormal.exe", "the waiting installer");
       Folder(l.files);
       live.deferredInstaller = "vesksetupnormal.exe";
     },
     true, false},
};

// Cases with symbolic links, which leftovers may hold or be.
const Case kLinkCases[] = {
    {"leftover folders with all they hold go, a link inside is removed but not followed",
     [](const Layout& l, LiveFiles&) {
       Folder(l.upgrade / "old");
       Folder(l.files);
       fs::create_directory_symlink(l.outside, l.files / "link");
     },
     false, false},
    {"a link to a folder is not a folder of ours",
     [](const Layout& l, LiveFiles&) {
       // Here the candidates themselves are links, and these must be left in place, not just their
       // target.
       fs::create_directory_symlink(l.outside, l.upgrade);
       fs::create_directory_symlink(l.outside, l.files);
     },
     true, true},
    {"a live folder reached through a link elsewhere keeps the folder it lies in",
     [](const Layout& l, LiveFiles& live) {
       // The live path reads outside/alias/files but leads to program/upgrade/files. Comparing the
       // texts alone would let upgrade be deleted.
       Folder(l.upgrade / "files");
       fs::create_directory_symlink(l.upgrade, l.outside / "alias");
       live.paths = {l.outside / "alias" / "files"};
     },
     true, false},
};

// Runs one case in a fresh tree. The outside and program folders are made before prepare, because
// the link cases point to the first and create their links in the second. The call must return
// true even when it keeps something, since keeping a live folder is no failure.
void ExpectRemoval(const Case& c) {
  SCOPED_TRACE(c.what);
  testsupport::TempDir root;
  const Layout l{root.path() / "program", root.path() / "program" / "upgrade", root.path() / "program" / "files",
                 root.path() / "outside"};
  Folder(l.outside);
  fs::create_directories(l.program);
  LiveFiles live;
  c.prepare(l, live);
  EXPECT_TRUE(RemoveLeftoverFolders(l.program, live));
  // symlink_status looks at the entry itself. Plain exists would follow a link and report on its
  // target instead.
  EXPECT_EQ(fs::exists(fs::symlink_status(l.upgrade)), c.upgradeStays);
  EXPECT_EQ(fs::exists(fs::symlink_status(l.files)), c.filesStays);
  EXPECT_TRUE(fs::exists(l.outside / "content.bin"));
  // A folder that stays must not have been emptied on the way. A file or link kept under this name
  // has no contents to check.
  if (c.upgradeStays && fs::is_directory(fs::symlink_status(l.upgrade))) {
    EXPECT_FALSE(fs::is_empty(l.upgrade));
  }
}

TEST(RemoveLeftoverFolders, RemovesOnlyFoldersThatNothingLiveNeeds) {
  for (const Case& c : kCases) ExpectRemoval(c);
}

TEST(RemoveLeftoverFolders, FollowsNoLinkAndTakesNoLinkForAFolderOfOurs) {
  for (const Case& c : kLinkCases) ExpectRemoval(c);
}

// The running program named by the test in place of the system's answer, and a private home for the
// product's values.
class BesideProgram : public testing::Test {
 protected:
  // The override outlives the fixture, so without this reset later tests in the same process would
  // see this test's program path.
  void TearDown() override { platform::SetExecutablePathForTesting(std::nullopt); }
  void NameProgram(const fs::path& program) { platform::SetExecutablePathForTesting(testsupport::PathText(program)); }

  testsupport::PrivateRegistry registry_;
  testsupport::TempDir root_;
};

// Three calls on one tree, with the reasons for keeping files taken away one by one: first the
// download folder lies in it, then only the waiting installer does, and at last nothing. The
// program is itself a file called upgrade and must survive all three.
TEST_F(BesideProgram, KeepsTheProgramTheWorkingFoldersAndTheWaitingInstaller) {
  ASSERT_TRUE(registry_.ready());
  const fs::path program = root_.path() / "upgrade";
  testsupport::WriteFileContents(program, "the program");
  Folder(root_.path() / "files" / "downloads");
  NameProgram(program);
  // No setup.exe lies in files yet, so during the first call this value protects nothing and the
  // download folder alone keeps files.
  ASSERT_TRUE(OpenProductKey().WriteString(kInstallerNameValue, u"setup.exe"));
  const WorkingFolders folders{u"", testsupport::PathText(root_.path() / "files" / "downloads")};
  EXPECT_TRUE(RemoveLeftoverFoldersBesideProgram(folders));
  EXPECT_TRUE(fs::exists(program));
  EXPECT_TRUE(fs::exists(root_.path() / "files" / "downloads" / "content.bin"));

  // With the downloads elsewhere, only the registered setup.exe still speaks for files.
  const WorkingFolders elsewhere{u"", testsupport::PathText(root_.path() / "elsewhere")};
  testsupport::WriteFileContents(root_.path() / "files" / "setup.exe", "the waiting installer");
  EXPECT_TRUE(RemoveLeftoverFoldersBesideProgram(elsewhere));
  EXPECT_TRUE(fs::exists(root_.path() / "files" / "setup.exe"));
  // Once the value is gone, setup.exe is an ordinary leftover and goes with its folder.
  ASSERT_TRUE(OpenProductKey().DeleteValue(kInstallerNameValue));
  EXPECT_TRUE(RemoveLeftoverFoldersBesideProgram(elsewhere));
  EXPECT_FALSE(fs::exists(root_.path() / "files"));
  EXPECT_TRUE(fs::exists(program));
}

// An empty program path has an empty parent, and "upgrade" and "files" joined to that would be
// relative names. The test therefore makes the current directory one that holds both, where a
// wrong removal would show.
TEST_F(BesideProgram, WithoutTheProgramsNameNothingIsRemovedInTheCurrentDirectory) {
  Folder(root_.path() / "upgrade");
  Folder(root_.path() / "files");
  platform::SetExecutablePathForTesting(u"");
  const fs::path before = fs::current_path();
  fs::current_path(root_.path());
  const bool done = RemoveLeftoverFoldersBesideProgram({});
  // The old directory is restored before any check and before root_ goes, since Windows does not
  // remove a directory that is some process's current one.
  fs::current_path(before);
  EXPECT_TRUE(done);
  EXPECT_TRUE(fs::exists(root_.path() / "upgrade" / "content.bin"));
  EXPECT_TRUE(fs::exists(root_.path() / "files" / "content.bin"));
}

}  // namespace
