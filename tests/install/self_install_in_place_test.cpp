// The self-installation never leaves the user without an installed upgrader: a copy started from
// the installed place is only started again, a new copy replaces the old one in one rename, and a
// copy that fails keeps the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/install/self_update.h"
#include "app/product_key.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_folders.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileContents;
using testsupport::PathText;
using testsupport::WriteFileContents;

class SelfInstallInPlace : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.root() / "user data" / "Default" / "upgrade";
    fs::create_directories(folder_);
    target_ = folder_ / "upgrade.exe";
    record_ = home_.root() / "record.txt";
  }

  // A program that writes where it runs from and its arguments to the record, then ends; padding
  // makes it as large as a real upgrader.
  void WriteRecorder(const fs::path& path, size_t padding = 0) {
    WriteFileContents(path, "#!/bin/sh\necho \"$0 $*\" > '" + record_.string() + ".part' && mv '" + record_.string() +
                                ".part' '" + record_.string() + "'\nexit 0\n#" + std::string(padding, 'x') + "\n");
    chmod(path.c_str(), 0755);
  }

  std::string Record(int waitMs) const {
    for (int i = 0; i < waitMs / 10 && !fs::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return FileContents(record_);
  }

  // The names in the installed upgrader's folder: no temporary copy may stay behind.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TemporaryUserFolders home_;
  fs::path folder_, target_, record_;
};

TEST_F(SelfInstallInPlace, ACopyStartedFromTheInstalledPlaceIsOnlyStartedAgain) {
  WriteRecorder(target_);
  const std::string installed = FileContents(target_);
  const fs::path link = home_.root() / "link-to-installed";
  fs::create_symlink(target_, link);
  for (const fs::path& source : {target_, link}) {
    SCOPED_TRACE(source);
    fs::remove(record_);
    InstallSelfTo(PathText(source), PathText(target_), u"-silent");
    EXPECT_EQ(Record(10000), target_.string() + " -silent\n");
    EXPECT_EQ(FileContents(target_), installed);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"upgrade.exe"});
  }
}

TEST_F(SelfInstallInPlace, TheUpgradeProgramRunFromTheInstalledPlaceKeepsItselfAndStartsItself) {
  ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, PathText(home_.root() / "user data")));
  fs::copy_file(UPGRADE_EXE, target_);
  // Only a copy started from this folder reads the settings file beside it: the seeded file's name
  // shows that the installed copy ran.
  WriteFileContents(folder_ / "upgrade.ini", "VESK_LOCALSTORAGE_ORIGIN=http://installed.example\n");
  const fs::path storage = home_.root() / "user data" / "Default" / "Local Storage";
  fs::create_directories(storage);

  // The started installed copy seeds the file at once.
  const fs::path seeded = storage / "http_installed.example_0.localstorage";
  const auto [status, output] = testsupport::RunAndCapture({target_.string(), "-resetnew", "-localstorage"}, {});
  EXPECT_EQ(status, 0) << output;
  for (int i = 0; i < 3000 && fs::exists(target_) && !fs::exists(seeded); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(FileContents(target_) == FileContents(UPGRADE_EXE)) << "the installed copy is not the program";
  EXPECT_TRUE(fs::exists(seeded));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"upgrade.exe", "upgrade.ini"}));
}

TEST_F(SelfInstallInPlace, AFailedCopyKeepsTheOldUpgraderAndStartsNothing) {
  const fs::path sources = home_.root() / "files";
  fs::create_directories(sources / "a folder");
  for (const fs::path& source : {sources / "missing.exe", sources / "a folder"}) {
    SCOPED_TRACE(source);
    WriteFileContents(target_, "the old upgrader");
    InstallSelfTo(PathText(source), PathText(target_), u"-silent", 300);
    EXPECT_EQ(FileContents(target_), "the old upgrader");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"upgrade.exe"});
    EXPECT_EQ(Record(300), "");
  }
}

TEST_F(SelfInstallInPlace, TheInstalledUpgraderIsTheOldOrTheWholeNewOneAtEveryMoment) {
  WriteFileContents(target_, "the old upgrader");
  const fs::path source = home_.root() / "files" / "upgrade.exe";
  WriteRecorder(source, 16 << 20);
  const auto oldSize = static_cast<off_t>(fs::file_size(target_));
  const auto newSize = static_cast<off_t>(fs::file_size(source));

  std::atomic<bool> done{false};
  std::atomic<int> looks{0}, missing{0}, partial{0};
  std::thread watcher([&] {
    do {
      struct stat info {};
      if (stat(target_.c_str(), &info) != 0) {
        ++missing;
      } else if (info.st_size != oldSize && info.st_size != newSize) {
        ++partial;
      }
      ++looks;
    } while (!done);
  });
  InstallSelfTo(PathText(source), PathText(target_), u"");
  done = true;
  watcher.join();

  EXPECT_GT(looks, 0);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(partial, 0);
  EXPECT_TRUE(FileContents(target_) == FileContents(source)) << "the installed copy is not the new one";
  EXPECT_EQ(Record(10000), target_.string() + " \n");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"upgrade.exe"});
}

}  // namespace
