// The layout of a signed executable's certificate table: one entry holding the signature, the
// signature filling it up to its alignment padding, nothing else. Bytes anywhere else in the table
// are outside the signed digest, so a table that carries more is refused. The tables are the
// catalogue's group "table" (tests/support/signing_catalogue.h).
#include <gtest/gtest.h>

#include <vector>

#include "platform/authenticode.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"

namespace platform {
void PrintTo(SignatureError error, std::ostream* out);  // with the suite's other signature tests
}  // namespace platform

namespace {

using platform::SignatureError;
using testsupport::PathText;

TEST(CertificateTable, OnlyOneEntryFilledBySignatureAndPaddingIsAccepted) {
  const testsupport::SigningCatalogue& catalogue = testsupport::TrustedSigningCatalogue();
  ASSERT_TRUE(catalogue.ok()) << "no signing catalogue in " << catalogue.folder();
  const std::vector<testsupport::CatalogueEntry> cases = catalogue.Group("table");
  ASSERT_FALSE(cases.empty());
  for (const testsupport::CatalogueEntry& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expected = static_cast<SignatureError>(c.expected);
    const std::u16string file = PathText(catalogue.Path(c.file));
    EXPECT_EQ(platform::VerifyEmbeddedSignature(file), expected);
    platform::SignedMessage message;
    EXPECT_EQ(platform::QueryEmbeddedSignature(file, message), expected);
    EXPECT_EQ(message.impl() != nullptr, expected == SignatureError::kNone);
  }
}

}  // namespace
