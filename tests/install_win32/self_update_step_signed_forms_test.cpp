// The self-update step on Windows, with the signed forms of a real program: a downloaded upgrader
// starts through the shell only when it is the announced version, newer than the installed copy,
// and signed by the maker under a root the user trusts; a download the signer check refuses is
// deleted. The download is the program of this suite's signing catalogue (the installer fixture of
// tests/console_win32, version 2.1.3.4), which appends its arguments to a record beside itself at each start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/install/self_update.h"
#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/flow/output_lines.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileContents;
using testsupport::PathText;

constexpr char16_t kProgramVersion[] = u"2.1.3.4";

class SelfUpdateStepSignedForms : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::TrustedSigningCatalogue().ok()) << "no signing catalogue beside the test program";
    downloads_ = root_.path() / "files";
    upgrader_ = root_.path() / "upgrade";
    fs::create_directories(downloads_);
    fs::create_directories(upgrader_);
    // Product version 1.0.0.1: older than the program's.
    fs::copy_file(platform::ToFsPath(platform::ExecutableDirectory()) / "fixtures" / "app" / "upgrader.exe",
                  upgrader_ / "upgrade.exe");
    UpdateEntries.clear();
    CommandLine = u" -silent -x64";
  }
  void TearDown() override {
    UpdateEntries.clear();
    CommandLine.clear();
  }

  fs::path Downloaded() const { return downloads_ / "upgrade.exe"; }
  void Download(std::string_view file) {
    fs::copy_file(testsupport::TrustedSigningCatalogue().Path(file), Downloaded(),
                  fs::copy_options::overwrite_existing);
  }
  void Announce(const std::u16string& version) {
    UpdateEntry upgrader;
    upgrader.name = u"upgrade";
    upgrader.version = version;
    UpdateEntries.push_back(upgrader);
  }
  // Runs the step and returns the arguments of each start the started program recorded, waiting
  // up to waitMs for a first one; empty when nothing started.
  std::vector<std::string> Step(int waitMs) {
    RunSelfUpdateStep(PathText(downloads_), PathText(upgrader_) + u"\\");
    const fs::path record = downloads_ / "installer-ran.txt";
    std::vector<std::string> starts;
    for (int i = 0; i <= waitMs / 10 && starts.empty(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (fs::exists(record)) starts = flowtest::EndedLines(FileContents(record));
    }
    return starts;
  }

  testsupport::TempDir root_;
  fs::path downloads_, upgrader_;
};

TEST_F(SelfUpdateStepSignedForms, StartsTheAnnouncedSignedNewerCopyWithTheSwitchesAndResetNew) {
  Download(testsupport::kProgramMakerSigned);
  Announce(kProgramVersion);
  EXPECT_EQ(Step(30000), std::vector<std::string>{"-silent -x64 -resetnew"});
}

TEST_F(SelfUpdateStepSignedForms, ADownloadTheSignerCheckRefusesIsDeletedAndNotStarted) {
  for (const std::string_view file : {testsupport::kProgramOtherPublisher, testsupport::kProgramUntrustedRoot,
                                      testsupport::kProgramTampered, testsupport::kProgramUnsigned}) {
    SCOPED_TRACE(file);
    Download(file);
    UpdateEntries.clear();
    Announce(kProgramVersion);
    EXPECT_EQ(Step(300), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Downloaded()));
  }
}

TEST_F(SelfUpdateStepSignedForms, ASignedDownloadOfAnotherVersionThanAnnouncedOrOfTheInstalledOneIsNotStarted) {
  Download(testsupport::kProgramMakerSigned);
  Announce(u"2.1.3.5");
  EXPECT_EQ(Step(300), std::vector<std::string>{});
  // The installed copy is the program itself, unsigned: the same version.
  fs::copy_file(testsupport::TrustedSigningCatalogue().Path(testsupport::kProgramUnsigned), upgrader_ / "upgrade.exe",
                fs::copy_options::overwrite_existing);
  UpdateEntries.clear();
  Announce(kProgramVersion);
  EXPECT_EQ(Step(300), std::vector<std::string>{});
  // Both signed and kept: only the versions held it back.
  EXPECT_TRUE(fs::exists(Downloaded()));
}

TEST_F(SelfUpdateStepSignedForms, WithoutAnnouncementOrInstalledCopyNothingIsStarted) {
  Download(testsupport::kProgramMakerSigned);
  EXPECT_EQ(Step(300), std::vector<std::string>{});
  Announce(kProgramVersion);
  fs::remove(upgrader_ / "upgrade.exe");
  EXPECT_EQ(Step(300), std::vector<std::string>{});
}

}  // namespace
