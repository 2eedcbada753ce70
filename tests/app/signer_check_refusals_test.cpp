// Files that carry the maker's name and a signature that reads well, and that the signer check
// must refuse all the same: bytes nobody signed in the certificate table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/install/signer_check.h"
#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"

namespace {

namespace fs = std::filesystem;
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

}  // namespace
