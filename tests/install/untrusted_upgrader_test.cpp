// The self-update step deletes a downloaded upgrader without the maker's signature, so that no later
// run takes it for the finished download of the announced version; a signed one that is merely not
// the announced version is the maker's file and stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "app/install/self_update.h"
#include "app/manifest/update_entry.h"
#include "platform/paths.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(UntrustedUpgrader, IsDeletedByTheSelfUpdateStep) {
  const testsupport::SigningCatalogue& catalogue = testsupport::TrustedSigningCatalogue();
  ASSERT_TRUE(catalogue.ok()) << "no signing catalogue in " << catalogue.folder();
  struct Row {
    const char* what;
    std::string_view download;  // product version 2.1.3.4
    bool stays;
  };
  const Row rows[] = {
      {"unsigned", testsupport::kUnsignedPe32, false},
      {"signed by someone else", "other.exe", false},
      {"signed by the maker, another version than announced", testsupport::kMakerSigned, true},
  };
#ifndef _WIN32
  // Nothing may start: a launcher that is never asked. (Windows starts programs itself.)
  testsupport::ScopedEnvironmentVariable launcher("VESK_LAUNCHER", "/bin/false");
  ASSERT_TRUE(launcher.ok());
#endif
  UpdateEntry upgrader;
  upgrader.name = u"upgrade";
  upgrader.version = u"2.1.3.5";
  UpdateEntries = {upgrader};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path downloaded = folder.path() / "files" / "upgrade.exe";
    fs::create_directories(downloaded.parent_path());
    fs::copy_file(catalogue.Path(row.download), downloaded);
    testing::internal::CaptureStdout();
    RunSelfUpdateStep(platform::FromFsPath(folder.path() / "files"),
                      platform::FromFsPath(folder.path()) + platform::kPathSeparator);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fs::exists(downloaded), row.stays);
  }
  UpdateEntries.clear();
}

}  // namespace
