/*
 * Checks how the upgrader installs itself: the target path below the user data folder, the
 * replacement of an older copy, the start of the new one, and giving up when the old copy will not
 * go. Most tests call InstallSelfTo with a small recording program as the source, then wait for
 * the line that it writes when started. The last two call InstallSelf, which takes no arguments
 * and works from the product key, the running executable and the global CommandLine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/install/self_update.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/install/start_record.h"
#include "tests/support/private_registry.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using installtest::StartRecord;
using testsupport::HostSeparators;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string U(const fs::path& p) { return platform::FromFsPath(p); }

TEST(SelfInstallTarget, LiesUnderTheDefaultProfile) {
  const std::u16string target = HostSeparators(u"/home/u/vesk/Default/upgrade/upgrade.exe");
  EXPECT_EQ(SelfInstallTarget(HostSeparators(u"/home/u/vesk")), target);
  EXPECT_EQ(SelfInstallTarget(HostSeparators(u"/home/u/vesk/")), target);
  // An empty folder gives an empty target, which is what keeps InstallSelf from installing below
  // the current folder.
  EXPECT_EQ(SelfInstallTarget(u""), u"");
}

class InstallSelfTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registry_.ready());
    ASSERT_TRUE(record_.ready());
    folder_ = root_.path() / "Default" / "upgrade";
    fs::create_directories(folder_);
    target_ = folder_ / "upgrade.exe";
    // The new upgrader: records where it runs from and its arguments.
    source_ = root_.path() / "files" / "upgrade.exe";
    fs::create_directories(source_.parent_path());
    record_.WriteProgram(source_);
  }

  // The first start's line; empty when there was none.
  std::string Record(int waitMs = 10000) {
    // Returns as soon as one whole line is there, so the long default wait costs time only when
    // the start fails to come.
    const std::vector<std::string> lines = record_.Lines(1, waitMs);
    return lines.empty() ? "" : lines[0];
  }

  testsupport::PrivateRegistry registry_;
  testsupport::TempDir root_;
  // Built from root_, so it has to be declared after it.
  StartRecord record_{root_.path() / "record.txt"};
  fs::path folder_, target_, source_;
};

TEST_F(InstallSelfTest, ReplacesTheInstalledCopyAndStartsIt) {
  std::ofstream(target_) << "old upgrader";
  InstallSelfTo(U(source_), U(target_), u" -silent -x64");
  EXPECT_EQ(ReadBytes(target_), ReadBytes(source_));
  // The blank that leads the argument text is gone here: the record holds the arguments as the
  // started program received them, joined by single blanks.
  EXPECT_EQ(Record(), StartRecord::Line(target_, "-silent -x64"));
}

TEST_F(InstallSelfTest, InstallsWhereNoCopyWasYet) {
  InstallSelfTo(U(source_), U(target_), u"");
  EXPECT_EQ(Record(), StartRecord::Line(target_, ""));
}

TEST_F(InstallSelfTest, GivesUpOnAnOldCopyThatCannotBeDeleted) {
  // A folder with something in it stands in for an old copy that cannot be deleted.
  fs::create_directories(target_ / "held");
  const auto before = std::chrono::steady_clock::now();
  InstallSelfTo(U(source_), U(target_), u"-silent", 300);
  // The last argument is how long to keep trying, in milliseconds: the call must not give up
  // sooner.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  EXPECT_TRUE(fs::is_directory(target_ / "held"));
  EXPECT_EQ(Record(300), "");
}

TEST_F(InstallSelfTest, WithoutUserDataFolderNothingIsInstalled) {
  // The target would otherwise be "Default/upgrade/upgrade.exe" under the current folder.
  const fs::path previous = fs::current_path();
  // In this folder the relative path would lead exactly to folder_, which exists, so a wrong
  // installation would succeed and be seen below.
  fs::current_path(root_.path());
  InstallSelf();
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(InstallSelfTest, InstallsUnderTheProductsUserDataFolder) {
  const fs::path userData = root_.path() / "user data";
  fs::create_directories(userData / "Default" / "upgrade");
  // InstallSelf reads the folder from this value, so it has to be stored before the call.
  ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, U(userData)));
  std::ofstream(userData / "Default" / "upgrade" / "upgrade.exe") << "old";
  // The copy is this test program; under this command line it only lists no tests and ends.
  CommandLine = u"--gtest_list_tests --gtest_filter=-*";
  InstallSelf();
  // CommandLine is global and would otherwise reach the tests that follow.
  CommandLine.clear();
  EXPECT_EQ(ReadBytes(userData / "Default" / "upgrade" / "upgrade.exe"),
            ReadBytes(platform::ToFsPath(platform::ExecutablePath())));
}

}  // namespace
