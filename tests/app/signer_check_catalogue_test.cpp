// The upgrader's signer check on the signing catalogue's files (tests/support/signing_catalogue.h),
// which every platform reads: the platform's verdict decides the trust step, only the maker's name
// passes after it, and a downloaded file that fails is deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/install/signer_check.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::SignatureError;
using Step = SignerVerdict::Step;
using testsupport::PathText;

class SignerCheckCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    catalogue_ = &testsupport::TrustedSigningCatalogue();
    ASSERT_TRUE(catalogue_->ok()) << "no signing catalogue in " << catalogue_->folder();
  }

  std::u16string File(std::string_view name) const { return PathText(catalogue_->Path(name)); }

  const testsupport::SigningCatalogue* catalogue_ = nullptr;
};

TEST_F(SignerCheckCatalogue, TrustStepIsThePlatformsVerdict) {
  const std::vector<testsupport::CatalogueEntry> entries = catalogue_->Group("trust");
  ASSERT_FALSE(entries.empty());
  for (const testsupport::CatalogueEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    const SignerVerdict verdict = ExamineSigner(File(entry.file));
    const auto expected = static_cast<SignatureError>(entry.expected);
    EXPECT_EQ(verdict.error, expected);
    if (expected == SignatureError::kNone) {
      EXPECT_NE(verdict.step, Step::kTrust);
    } else {
      EXPECT_EQ(verdict.step, Step::kTrust);
      testing::internal::CaptureStdout();
      EXPECT_FALSE(CheckSigner(File(entry.file)));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // a refused trust is no reading failure
    }
  }
}

TEST_F(SignerCheckCatalogue, OnlyTheMakersNamePassesTheTrustedSignatures) {
  struct Case {
    std::string_view file;
    Step step;
  } const cases[] = {
      {testsupport::kMakerSigned, Step::kPassed},
      {"other.exe", Step::kPublisher},
      {"untrusted.exe", Step::kTrust},
      {"changed-byte.exe", Step::kTrust},
      {testsupport::kUnsignedPe32, Step::kTrust},
      {"absent.exe", Step::kTrust},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file));
    EXPECT_EQ(ExamineSigner(File(c.file)).step, c.step);
    EXPECT_EQ(CheckSigner(File(c.file)), c.step == Step::kPassed);
  }
  const SignerVerdict maker = ExamineSigner(File(testsupport::kMakerSigned));
  EXPECT_EQ(maker.names.subject, u"Lorvane Network Technology Co., Ltd.");
  EXPECT_EQ(ExamineSigner(File("other.exe")).names.subject, u"Other Software Ltd");
}

TEST_F(SignerCheckCatalogue, AFailedDownloadIsDeletedAndAPassedOneKept) {
  testsupport::TempDir downloads;
  ASSERT_FALSE(downloads.path().empty());
  // Downloads keep the announced file names, which need not fit the ANSI code page.
  const fs::path passed = downloads.path() / u"维斯克 升级.exe";
  const fs::path failed = downloads.path() / u"其他 发行者.exe";
  fs::copy_file(catalogue_->Path(testsupport::kMakerSigned), passed);
  fs::copy_file(catalogue_->Path("other.exe"), failed);
  EXPECT_TRUE(CheckSignerOrDelete(PathText(passed)));
  EXPECT_TRUE(fs::exists(passed));
  EXPECT_FALSE(CheckSignerOrDelete(PathText(failed)));
  EXPECT_FALSE(fs::exists(failed));
  // A folder is never deleted, whatever its name.
  const fs::path folder = downloads.path() / "folder.exe";
  fs::create_directories(folder);
  EXPECT_FALSE(CheckSignerOrDelete(PathText(folder)));
  EXPECT_TRUE(fs::exists(folder));
}

}  // namespace
