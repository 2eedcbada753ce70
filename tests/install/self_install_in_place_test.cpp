// The self-installation never leaves the user without an installed upgrader: a copy started from
// the installed place is only started again, a new copy replaces the old one in one rename, and a
// copy that fails keeps the old one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/install/self_update.h"
#include "platform/strings.h"
#include "tests/install/start_record.h"
#include "tests/support/private_registry.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using installtest::StartRecord;
using testsupport::FileContents;
using testsupport::PathText;
using testsupport::WriteFileContents;

// Gives each test a registry, a folder tree and a start record of its own. The installed
// upgrader's place is prepared but left empty, so each test decides what stands there before it
// calls InstallSelfTo.
class SelfInstallInPlace : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registry_.ready());
    ASSERT_TRUE(record_.ready());
    folder_ = root_.path() / "user data" / "Default" / "upgrade";
    fs::create_directories(folder_);
    target_ = folder_ / "upgrade.exe";
  }

  // The starts recorded within waitMs, one line each.
  std::string Record(int waitMs) const {
    std::string text;
    // Waiting ends with the first whole line, so waitMs is an upper limit when a start is expected
    // and the full delay when none comes. Lines already there by then are all returned, so a
    // second start among them spoils the comparison.
    for (const std::string& line : record_.Lines(1, waitMs)) text += line + "\n";
    return text;
  }

  // The names in the installed upgrader's folder: no temporary copy may stay behind.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(StartRecord::Utf8(entry.path().filename()));
    // A directory iterator gives the names in no particular order.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A start from the installed place is only a start again.
  void ExpectOnlyStartedAgainFrom(const fs::path& source) {
    const std::string installed = FileContents(target_);
    // Drops earlier starts, so that the line read below can only come from this call; a missing
    // record is no error.
    fs::remove(record_.file());
    InstallSelfTo(PathText(source), PathText(target_), u"-silent");
    // The line names the installed place even when the source was a link to it.
    EXPECT_EQ(Record(10000), StartRecord::Line(target_, "-silent") + "\n");
    EXPECT_EQ(FileContents(target_), installed);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"upgrade.exe"});
  }

  testsupport::PrivateRegistry registry_;
  testsupport::TempDir root_;
  StartRecord record_{root_.path() / "record.txt"};
  fs::path folder_, target_;
};

TEST_F(SelfInstallInPlace, ACopyStartedFromTheInstalledPlaceIsOnlyStartedAgain) {
  record_.WriteProgram(target_);
  ExpectOnlyStartedAgainFrom(target_);
}

TEST_F(SelfInstallInPlace, ACopyStartedThroughALinkToTheInstalledPlaceIsOnlyStartedAgain) {
  record_.WriteProgram(target_);
  // The link's path differs from the target's though both lead to the same file, so comparing the
  // path texts would not recognise it.
  const fs::path link = root_.path() / "link-to-installed";
  fs::create_symlink(target_, link);
  ExpectOnlyStartedAgainFrom(link);
}

TEST_F(SelfInstallInPlace, AFailedCopyKeepsTheOldUpgraderAndStartsNothing) {
  const fs::path sources = root_.path() / "files";
  fs::create_directories(sources / "a folder");
  // Two ways for the copy to fail: a source that does not exist, and one that is a folder.
  for (const fs::path& source : {sources / "missing.exe", sources / "a folder"}) {
    SCOPED_TRACE(source);
    WriteFileContents(target_, "the old upgrader");
    InstallSelfTo(PathText(source), PathText(target_), u"-silent", 300);
    EXPECT_EQ(FileContents(target_), "the old upgrader");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"upgrade.exe"});
    // Only waiting can show that nothing was started, so this takes the whole 300 milliseconds.
    EXPECT_EQ(Record(300), "");
  }
}

TEST_F(SelfInstallInPlace, TheInstalledUpgraderIsTheOldOrTheWholeNewOneAtEveryMoment) {
  WriteFileContents(target_, "the old upgrader");
  const fs::path source = root_.path() / "files" / "upgrade.exe";
  // 16 << 20 is 16,777,216 bytes of padding. It makes the copying last long enough for the watcher
  // to meet a half-written file, if there ever is one, and sets the new size far apart from the 16
  // bytes of the old file.
  record_.WriteProgram(source, 16 << 20);
  const uint64_t oldSize = fs::file_size(target_);
  const uint64_t newSize = fs::file_size(source);

  std::atomic<bool> done{false};
  std::atomic<int> looks{0}, missing{0}, partial{0};
  std::thread watcher([&] {
    // The first look comes before the test of done, so looks is above zero even when the
    // installation ends before this thread gets to run.
    do {
      // The overload with an error code is needed: an exception leaving the thread's function
      // would end the whole test program.
      std::error_code error;
      const uint64_t size = fs::file_size(target_, error);
      if (error) {
        ++missing;
      } else if (size != oldSize && size != newSize) {
        ++partial;
      }
      ++looks;
    } while (!done);
  });
  InstallSelfTo(PathText(source), PathText(target_), u"");
  done = true;
  // Joined before the counters are checked, and before the locals that the thread uses by
  // reference go out of scope.
  watcher.join();

  EXPECT_GT(looks, 0);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(partial, 0);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents, some 16 MB each, on a
  // mismatch.
  EXPECT_TRUE(FileContents(target_) == FileContents(source)) << "the installed copy is not the new one";
  EXPECT_EQ(Record(10000), StartRecord::Line(target_, "") + "\n");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"upgrade.exe"});
}

}  // namespace
