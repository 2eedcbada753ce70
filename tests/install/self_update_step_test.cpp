/*
 * Checks which downloaded upgrader the self-update step starts: one that is announced in the
 * update entries with its exact version, is signed, and is newer than the installed copy. Each
 * test places a download, announces a version and runs the step, and all but the first lack one of
 * these conditions. A shell script named in the environment acts as the launcher and logs its
 * arguments, so the download itself never runs and an empty log means that nothing was started.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/install/self_update.h"
#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Subject of the certificate that signs both fixture downloads.
const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."}};

// One instance serves the whole suite: it is built before the first test and deleted after the
// last.
testsupport::SigningWorld* g_world = nullptr;

class RunSelfUpdateStepTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { g_world = new testsupport::SigningWorld(); }
  static void TearDownTestSuite() {
    delete g_world;
    g_world = nullptr;
  }

  void SetUp() override {
    testsupport::SigningWorld& w = *g_world;
    setenv("VESK_TRUSTED_CERTS", w.bundle.c_str(), 1);
    const auto& maker = w.Leaf("maker", {kMaker}, w.root);
    // Product versions: version32.exe 2.1.3.4, upgrader.exe 1.0.0.1.
    newer_ = w.Signed("newer.exe", w.pe32, maker);
    // Made from the same program that is installed as upgrade.exe below, so both carry version
    // 1.0.0.1.
    same_ = w.Signed("same.exe", VESK_SOURCE_DIR "/tests/fixtures/app/upgrader.exe", maker);
    ASSERT_FALSE(newer_.empty());
    ASSERT_FALSE(same_.empty());

    folder_ = std::make_unique<testsupport::TemporaryFolder>("vesk-selfupdate");
    downloads_ = folder_->path() / "files";
    upgrader_ = folder_->path() / "upgrade";
    fs::create_directories(downloads_);
    fs::create_directories(upgrader_);
    fs::copy_file(VESK_SOURCE_DIR "/tests/fixtures/app/upgrader.exe", upgrader_ / "upgrade.exe");
    log_ = folder_->path() / "launcher.log";
    const fs::path launcher = folder_->path() / "launcher.sh";
    // "$*" leaves out the script's own name, so a logged line begins with the launcher's first
    // argument, the program to start. The quotes around the log's path keep blanks in it from
    // splitting it.
    std::ofstream(launcher) << "#!/bin/sh\necho \"$*\" >> '" << log_.string() << "'\n";
    // A file written through a stream has no execute permission, and without it the script could
    // not be started.
    chmod(launcher.c_str(), 0755);
    setenv("VESK_LAUNCHER", launcher.c_str(), 1);
    UpdateEntries.clear();
    CommandLine = u" -silent -x64";
  }
  void TearDown() override {
    // The environment, the update entries and the command line belong to the whole process, so
    // they are reset for the tests that follow.
    unsetenv("VESK_TRUSTED_CERTS");
    unsetenv("VESK_LAUNCHER");
    UpdateEntries.clear();
    CommandLine.clear();
  }

  // copy_file throws when the target exists, so a test can call this only once.
  void Download(const fs::path& file) { fs::copy_file(file, downloads_ / "upgrade.exe"); }
  void Announce(const std::u16string& version) {
    UpdateEntry upgrader;
    upgrader.name = u"upgrade";
    upgrader.version = version;
    UpdateEntries.push_back(upgrader);
  }
  // Runs the step (its signer diagnostics are not of interest here) and returns what the launcher
  // recorded within waitMs.
  std::string Step(int waitMs) {
    testing::internal::CaptureStdout();
    RunSelfUpdateStep(platform::Utf8ToUtf16(downloads_.string()),
                      platform::Utf8ToUtf16(upgrader_.string() + "/"));
    testing::internal::GetCapturedStdout();
    // Looks every 10 milliseconds: a waitMs of 10000 allows 1,000 rounds, but the loop ends once
    // the log appears.
    for (int i = 0; i < waitMs / 10 && !fs::exists(log_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the log before echo writes to it, so the line gets a moment to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // When nothing was started there is no log, and the text stays empty.
    std::ifstream in(log_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
  }

  fs::path newer_, same_, downloads_, upgrader_, log_;
  std::unique_ptr<testsupport::TemporaryFolder> folder_;
};

TEST_F(RunSelfUpdateStepTest, StartsTheAnnouncedSignedNewerCopyWithTheSwitchesAndResetNew) {
  Download(newer_);
  Announce(u"2.1.3.4");
  // The switches come from CommandLine as set in SetUp, and the step adds -resetnew after them.
  EXPECT_EQ(Step(10000), (downloads_ / "upgrade.exe").string() + " -silent -x64 -resetnew\n");
}

TEST_F(RunSelfUpdateStepTest, DownloadOfTheInstalledVersionIsNotStarted) {
  Download(same_);
  Announce(u"1.0.0.1");
  EXPECT_EQ(Step(300), "");
}

TEST_F(RunSelfUpdateStepTest, DownloadOfAnotherVersionThanAnnouncedIsNotStarted) {
  Download(newer_);
  Announce(u"2.1.3.5");
  EXPECT_EQ(Step(300), "");
}

TEST_F(RunSelfUpdateStepTest, UnsignedDownloadIsNotStarted) {
  // The program that newer_ was signed from: version and announcement fit, and only the signature
  // is absent.
  Download(g_world->pe32);
  Announce(u"2.1.3.4");
  EXPECT_EQ(Step(300), "");
}

TEST_F(RunSelfUpdateStepTest, WithoutAnnouncementOrInstalledCopyNothingIsStarted) {
  Download(newer_);
  EXPECT_EQ(Step(300), "");
  Announce(u"2.1.3.4");
  // The announcement is now in place, so the absent installed copy alone must stop the start.
  fs::remove(upgrader_ / "upgrade.exe");
  EXPECT_EQ(Step(300), "");
}

}  // namespace
