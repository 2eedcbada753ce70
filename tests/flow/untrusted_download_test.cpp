// A downloaded package that fails the signer check is untrusted: it is deleted before the error
// page shows, so that the next run downloads the maker's file anew instead of taking the refused
// one for a finished download of the announced version.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/manifest/update_entry.h"
#include "tests/flow/flow_world.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

class UntrustedDownload : public FlowWorld {
 protected:
  // One run of the window up to the page after the download.
  std::string UpdateOnce() {
    window_.reset();
    UpdateEntries.clear();
    Create();
    Click(u"main_update");
    EXPECT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
    return Page();
  }
  fs::path package() const { return downloadFolder() / "vesksetupnormal.exe"; }
};

TEST_F(UntrustedDownload, IsDeletedSoThatTheMakersRepublishedFileReachesTheNextRun) {
  PublishStandardManifest();
  PublishSignedPackage("/files/vesksetupnormal.exe", false);
  EXPECT_EQ(UpdateOnce(), "main_ver_fileerror");
  EXPECT_FALSE(fs::exists(package()));
  const int answers = server_.AnswerCount("/files/vesksetupnormal.exe");

  PublishSignedPackage("/files/vesksetupnormal.exe");
  EXPECT_EQ(UpdateOnce(), "main_ver_result");
  EXPECT_GT(server_.AnswerCount("/files/vesksetupnormal.exe"), answers);
}

TEST_F(UntrustedDownload, AnUnsignedFileAlreadyThereWithTheAnnouncedVersionIsDeleted) {
  PublishStandardManifest();
  fs::create_directories(downloadFolder());
  fs::copy_file(UnsignedPackage(), package());
  EXPECT_EQ(UpdateOnce(), "main_ver_fileerror");
  EXPECT_FALSE(fs::exists(package()));
  EXPECT_EQ(server_.AnswerCount("/files/vesksetupnormal.exe"), 0);
}

}  // namespace
}  // namespace flowtest
