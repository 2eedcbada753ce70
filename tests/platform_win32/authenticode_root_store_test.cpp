// The Windows signer check trusts the roots of the user's stores: a root counts from when it is put
// into the current user's Root store until it is taken out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/authenticode.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_root_store.h"

namespace platform {
void PrintTo(SignatureError error, std::ostream* out);  // with the suite's other signature tests
}  // namespace platform

namespace {

using platform::SignatureError;

TEST(AuthenticodeRootStore, ARootIsTrustedWhileTheStoreHoldsIt) {
  const testsupport::SigningCatalogue& catalogue = testsupport::TrustedSigningCatalogue();
  ASSERT_TRUE(catalogue.ok()) << "no signing catalogue in " << catalogue.folder();
  const std::string bytes = testsupport::FileContents(catalogue.Path(testsupport::kLateRoot));
  const std::vector<uint8_t> root(bytes.begin(), bytes.end());
  ASSERT_FALSE(root.empty());
  const std::u16string signedUnderIt = testsupport::PathText(catalogue.Path(testsupport::kLateSigned));

  ASSERT_TRUE(testsupport::RemoveTrustedRoot(root));  // left behind by a run that stopped halfway
  EXPECT_EQ(platform::VerifyEmbeddedSignature(signedUnderIt), SignatureError::kUntrustedChain);
  ASSERT_TRUE(testsupport::AddTrustedRoot(root));
  EXPECT_EQ(platform::VerifyEmbeddedSignature(signedUnderIt), SignatureError::kNone);
  ASSERT_TRUE(testsupport::AddTrustedRoot(root));  // once is enough; again changes nothing
  EXPECT_EQ(platform::VerifyEmbeddedSignature(signedUnderIt), SignatureError::kNone);
  ASSERT_TRUE(testsupport::RemoveTrustedRoot(root));
  EXPECT_EQ(platform::VerifyEmbeddedSignature(signedUnderIt), SignatureError::kUntrustedChain);
}

}  // namespace
