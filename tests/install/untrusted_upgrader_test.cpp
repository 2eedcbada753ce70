// The self-update step deletes a downloaded upgrader without the maker's signature, so that no later
// run takes it for the finished download of the announced version; a signed one that is merely not
// the announced version is the maker's file and stays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/install/self_update.h"
#include "app/manifest/update_entry.h"
#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(UntrustedUpgrader, IsDeletedByTheSelfUpdateStep) {
  testsupport::SigningWorld w;
  const auto& maker = w.Leaf("maker", {{{"CN", "Lorvane Network Technology Co., Ltd."}}}, w.root);
  const auto& other = w.Leaf("other", {{{"CN", "Someone Else Ltd."}}}, w.root);
  struct Row {
    const char* what;
    fs::path download;  // product version 2.1.3.4
    bool stays;
  };
  const Row rows[] = {
      {"unsigned", w.pe32, false},
      {"signed by someone else", w.Signed("other.exe", w.pe32, other), false},
      {"signed by the maker, another version than announced", w.Signed("maker.exe", w.pe32, maker), true},
  };
  setenv("VESK_TRUSTED_CERTS", w.bundle.c_str(), 1);
  // Nothing may start: a launcher that is never asked.
  setenv("VESK_LAUNCHER", "/bin/false", 1);
  UpdateEntry upgrader;
  upgrader.name = u"upgrade";
  upgrader.version = u"2.1.3.5";
  UpdateEntries = {upgrader};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::TemporaryFolder folder("vesk-untrusted");
    const fs::path downloaded = folder.path() / "files" / "upgrade.exe";
    fs::create_directories(downloaded.parent_path());
    fs::copy_file(row.download, downloaded);
    testing::internal::CaptureStdout();
    RunSelfUpdateStep(platform::Utf8ToUtf16((folder.path() / "files").string()),
                      platform::Utf8ToUtf16(folder.path().string() + "/"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fs::exists(downloaded), row.stays);
  }
  UpdateEntries.clear();
  unsetenv("VESK_TRUSTED_CERTS");
  unsetenv("VESK_LAUNCHER");
}

}  // namespace
