#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/install/self_update.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "platform/strings.h"
#include "tests/support/user_folders.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string U(const fs::path& p) { return platform::Utf8ToUtf16(p.string()); }

TEST(SelfInstallTarget, LiesUnderTheDefaultProfile) {
  EXPECT_EQ(SelfInstallTarget(u"/home/u/vesk"), u"/home/u/vesk/Default/upgrade/upgrade.exe");
  EXPECT_EQ(SelfInstallTarget(u"/home/u/vesk/"), u"/home/u/vesk/Default/upgrade/upgrade.exe");
  EXPECT_EQ(SelfInstallTarget(u""), u"");
}

class InstallSelfTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.root() / "Default" / "upgrade";
    fs::create_directories(folder_);
    target_ = folder_ / "upgrade.exe";
    record_ = home_.root() / "record.txt";
    // The new upgrader: records where it runs from and its arguments.
    source_ = home_.root() / "files" / "upgrade.exe";
    fs::create_directories(source_.parent_path());
    std::ofstream(source_) << "#!/bin/sh\necho \"$0 $*\" > '" << record_.string() << ".part' && mv '"
                           << record_.string() << ".part' '" << record_.string() << "'\n";
    chmod(source_.c_str(), 0755);
  }

  std::string Record(int waitMs = 10000) {
    for (int i = 0; i < waitMs / 10 && !fs::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record_);
    std::string line;
    std::getline(in, line);
    return line;
  }

  testsupport::TemporaryUserFolders home_;
  fs::path folder_, target_, record_, source_;
};

TEST_F(InstallSelfTest, ReplacesTheInstalledCopyAndStartsIt) {
  std::ofstream(target_) << "old upgrader";
  InstallSelfTo(U(source_), U(target_), u" -silent -x64");
  EXPECT_EQ(ReadBytes(target_), ReadBytes(source_));
  EXPECT_EQ(Record(), target_.string() + " -silent -x64");
}

TEST_F(InstallSelfTest, InstallsWhereNoCopyWasYet) {
  InstallSelfTo(U(source_), U(target_), u"");
  EXPECT_EQ(Record(), target_.string() + " ");
}

TEST_F(InstallSelfTest, GivesUpOnAnOldCopyThatCannotBeDeleted) {
  fs::create_directories(target_ / "held");
  const auto before = std::chrono::steady_clock::now();
  InstallSelfTo(U(source_), U(target_), u"-silent", 300);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  EXPECT_TRUE(fs::is_directory(target_ / "held"));
  EXPECT_EQ(Record(300), "");
}

TEST_F(InstallSelfTest, WithoutUserDataFolderNothingIsInstalled) {
  // The target would otherwise be "Default/upgrade/upgrade.exe" under the current folder.
  const fs::path previous = fs::current_path();
  fs::current_path(home_.root());
  InstallSelf();
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(InstallSelfTest, InstallsUnderTheProductsUserDataFolder) {
  const fs::path userData = home_.root() / "user data";
  fs::create_directories(userData / "Default" / "upgrade");
  ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, U(userData)));
  std::ofstream(userData / "Default" / "upgrade" / "upgrade.exe") << "old";
  // The copy is this test program; under this command line it only lists no tests and ends.
  CommandLine = u"--gtest_list_tests --gtest_filter=-*";
  InstallSelf();
  CommandLine.clear();
  EXPECT_EQ(ReadBytes(userData / "Default" / "upgrade" / "upgrade.exe"), ReadBytes("/proc/self/exe"));
}

}  // namespace
