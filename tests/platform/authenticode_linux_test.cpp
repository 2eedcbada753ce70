// The Linux signer check's own parts: its trusted roots come from the system and the bundle named
// by VESK_TRUSTED_CERTS, and `osslsigncode verify` gives a second opinion on the catalogue's files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "platform/authenticode.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace platform {
void PrintTo(SignatureError error, std::ostream* out);  // with the suite's other signature tests
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::SignatureError;
using testsupport::PathText;

class AuthenticodeOnLinux : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue_ = &testsupport::TrustedSigningCatalogue();
    ASSERT_TRUE(catalogue_->ok());
  }
  void TearDown() override { testsupport::TrustedSigningCatalogue(); }  // names the catalogue's bundle again

  const testsupport::SigningCatalogue& catalogue() const { return *catalogue_; }
  fs::path Entry(const std::string& group, const std::string& name) const {
    for (const testsupport::CatalogueEntry& entry : catalogue().Group(group)) {
      if (entry.name == name) return catalogue().Path(entry.file);
    }
    ADD_FAILURE() << "no catalogue entry " << name;
    return {};
  }
  // osslsigncode verify against the catalogue's root.
  bool OsslsigncodeVerifies(const fs::path& file) const {
    return testsupport::RunAndCapture({"osslsigncode", "verify", "-CAfile",
                                       catalogue().Path(testsupport::kRootBundle).string(), "-in", file.string()})
               .first == 0;
  }

  const testsupport::SigningCatalogue* catalogue_ = nullptr;
};

TEST_F(AuthenticodeOnLinux, RootsComeFromTheConfiguredBundle) {
  const std::u16string maker = PathText(catalogue().Path(testsupport::kMakerSigned));
  unsetenv("VESK_TRUSTED_CERTS");
  EXPECT_EQ(platform::VerifyEmbeddedSignature(maker), SignatureError::kUntrustedChain);
  const testsupport::TempDir scratch;
  setenv("VESK_TRUSTED_CERTS", (scratch.path() / "no-such-bundle.pem").c_str(), 1);
  EXPECT_EQ(platform::VerifyEmbeddedSignature(maker), SignatureError::kUntrustedChain);
  const fs::path both = scratch.path() / "both.pem";
  {
    std::ofstream out(both, std::ios::binary);
    for (const char* root : {"untrusted-root.pem", "root.pem"})
      out << testsupport::FileContents(catalogue().Path(root));
  }
  setenv("VESK_TRUSTED_CERTS", both.c_str(), 1);
  EXPECT_EQ(platform::VerifyEmbeddedSignature(maker), SignatureError::kNone);
}

TEST_F(AuthenticodeOnLinux, AgreesWithOsslsigncode) {
  const testsupport::TempDir scratch;
  const fs::path changed = scratch.path() / "changed-2.exe";
  std::string bytes = testsupport::FileContents(catalogue().Path(testsupport::kMakerSigned));
  bytes.at(0x3FF) = static_cast<char>(bytes.at(0x3FF) ^ 0x80);
  testsupport::WriteFileContents(changed, bytes);
  for (const fs::path& file : {catalogue().Path(testsupport::kMakerSigned), Entry("trust", "maker, SHA-1, PE32+"),
                               Entry("trust", "untrusted root"), changed}) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(file)) == SignatureError::kNone, OsslsigncodeVerifies(file));
  }
}

// What osslsigncode makes of the certificate tables: where it differs from our verdict, our rule
// holds. A table it loops on gets no opinion.
TEST_F(AuthenticodeOnLinux, CertificateTablesAsOsslsigncodeSeesThem) {
  for (const testsupport::CatalogueEntry& c : catalogue().Group("table")) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.detail == "accepts" || c.detail == "refuses" || c.detail == "loops") << c.detail;
    if (c.detail == "loops") continue;
    EXPECT_EQ(OsslsigncodeVerifies(catalogue().Path(c.file)), c.detail == "accepts");
  }
}

}  // namespace
