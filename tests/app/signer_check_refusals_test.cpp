// Files that carry the maker's name and a signature that reads well, and that the signer check
// must refuse all the same: bytes nobody signed in the certificate table, a signer that may not
// sign code, a chain that ends at a root nobody trusts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/install/signer_check.h"
#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CertificateRequest;
using testsupport::IssueCertificate;
using testsupport::TestCertificate;
using testsupport::UnsignedPayload;

const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."}};

struct Outcome {
  bool passes;
  std::string output;
};

Outcome Check(const fs::path& file) {
  testing::internal::CaptureStdout();
  const bool passes = CheckSigner(platform::Utf8ToUtf16(file.string()));
  return {passes, testing::internal::GetCapturedStdout()};
}

class SignerCheckRefusals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { world_ = new testsupport::SigningWorld(); }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  void SetUp() override { setenv("VESK_TRUSTED_CERTS", world_->bundle.c_str(), 1); }
  void TearDown() override { unsetenv("VESK_TRUSTED_CERTS"); }

  static testsupport::SigningWorld* world_;
};

testsupport::SigningWorld* SignerCheckRefusals::world_ = nullptr;

TEST_F(SignerCheckRefusals, UnsignedBytesInTheCertificateTable) {
  testsupport::SigningWorld& w = *world_;
  const fs::path makerSigned = w.Signed("maker.exe", w.pe32, w.Leaf("maker", {kMaker}, w.root));
  ASSERT_FALSE(makerSigned.empty());
  ASSERT_TRUE(Check(makerSigned).passes);
  struct Case {
    const char* name;
    UnsignedPayload where;
  } cases[] = {
      {"after the signature inside its entry", UnsignedPayload::kInsideTheEntry},
      {"as a second entry", UnsignedPayload::kEntryAfter},
      {"as an entry before the signature", UnsignedPayload::kEntryBefore},
      {"as raw bytes after the entry", UnsignedPayload::kRawAfter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = w.Path("payload.exe");
    testsupport::AddUnsignedPayload(makerSigned, file, c.where);
    const Outcome outcome = Check(file);
    EXPECT_FALSE(outcome.passes);
    EXPECT_EQ(outcome.output, "");  // refused by the trust check, before any name is read
  }
}

TEST_F(SignerCheckRefusals, SignersThatMayNotSignCodeOrAreNotTrusted) {
  testsupport::SigningWorld& w = *world_;
  // A maker-named authority under the untrusted root, and the untrusted root's leaf itself.
  const TestCertificate untrustedCa =
      IssueCertificate(w.folder.path(), "untrusted-ca", {kMaker, true, ""}, &w.untrustedRoot);
  const TestCertificate& underUntrustedCa = w.Leaf("under-untrusted-ca", {kMaker}, untrustedCa);
  const TestCertificate& untrustedLeaf = w.Leaf("untrusted-maker", {kMaker}, w.untrustedRoot);
  // A trusted maker leaf, which is no authority, that issued another maker leaf.
  const TestCertificate& maker = w.Leaf("maker", {kMaker}, w.root);
  const TestCertificate& issuedByLeaf = w.Leaf("issued-by-leaf", {kMaker}, maker);
  const TestCertificate& noUsage = w.Leaf("no-usage", {kMaker, false, ""}, w.root);
  const TestCertificate& serverUsage = w.Leaf("server-usage", {kMaker, false, "serverAuth"}, w.root);
  const TestCertificate& anyUsage = w.Leaf("any-usage", {kMaker, false, "anyExtendedKeyUsage"}, w.root);

  struct Case {
    const char* name;
    fs::path file;
    bool passes;
  } cases[] = {
      {"the maker under the trusted root", w.Signed("maker.exe", w.pe32, maker), true},
      {"a leaf without any extended key usage", w.Signed("no-usage.exe", w.pe32, noUsage), false},
      {"a leaf for server authentication", w.Signed("server-usage.exe", w.pe32, serverUsage), false},
      {"a leaf for any usage but not code signing", w.Signed("any-usage.exe", w.pe32, anyUsage), false},
      {"the maker under an untrusted root", w.Signed("untrusted.exe", w.pe32, untrustedLeaf), false},
      {"the untrusted root carried in the signature",
       w.Signed("untrusted-root-carried.exe", w.pe32, untrustedLeaf, "sha256", {&w.untrustedRoot}), false},
      {"an untrusted chain through a maker-named authority",
       w.Signed("untrusted-ca.exe", w.pe32Plus, underUntrustedCa, "sha256", {&untrustedCa, &w.untrustedRoot}), false},
      {"issued by a trusted leaf that is no authority",
       w.Signed("issued-by-leaf.exe", w.pe32, issuedByLeaf, "sha256", {&maker}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty()) << "signing failed";
    const Outcome outcome = Check(c.file);
    EXPECT_EQ(outcome.passes, c.passes);
    EXPECT_EQ(outcome.output, "");
    // Every one of them reads as the maker's signature: only the trust check tells them apart.
    tagSignerInfo info;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ReadSignerInfo(platform::Utf8ToUtf16(c.file.string()), info));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(info.subject, u"Lorvane Network Technology Co., Ltd.");
  }
}

}  // namespace
