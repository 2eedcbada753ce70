/*
 * Runs CheckSigner and ReadSignerInfo on executables signed with certificates made for the test,
 * and compares both the result and what was written to standard output. The suite shares one
 * SigningWorld, which supplies the roots, leaves and unsigned executables, while SetUp points
 * VESK_TRUSTED_CERTS at its bundle before each test. CheckSigner needs a trusted signature and
 * then the maker's name; ReadSignerInfo extracts names without judging trust. The tests cover the
 * verdicts, the names read, and the line written for each reading failure.
 */
#include "app/install/signer_check.h"

#include <gtest/gtest.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TestCertificate;

// The organization is shorter than the common name, so the full company name expected from a read
// can have come only from CN.
const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."},
                                                                   {"O", "Lorvane"}};

// Set from SetUpTestSuite until TearDownTestSuite; world() dereferences it unchecked, so it must
// not be called outside that span.
testsupport::SigningWorld* g_world = nullptr;

std::u16string Text(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }

struct Outcome {
  bool result;
  std::string output;  // what the call wrote to standard output
};

// gtest allows one capture of standard output at a time, so the capture started here is ended
// before returning. The call's result is stored first, so the output taken afterwards is complete.
Outcome Check(const fs::path& file) {
  testing::internal::CaptureStdout();
  const bool result = CheckSigner(Text(file));
  return {result, testing::internal::GetCapturedStdout()};
}

// The caller passes info in, so a test can prefill it and see whether a failed read touched it.
Outcome Read(const fs::path& file, tagSignerInfo& info) {
  testing::internal::CaptureStdout();
  const bool result = ReadSignerInfo(Text(file), info);
  return {result, testing::internal::GetCapturedStdout()};
}

class SignerCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_world = new testsupport::SigningWorld(); }
  static void TearDownTestSuite() {
    delete g_world;
    g_world = nullptr;
  }
  // The final 1 replaces any value inherited from the environment, so the test's own bundle is the
  // one in effect.
  void SetUp() override { setenv("VESK_TRUSTED_CERTS", world().bundle.c_str(), 1); }
  void TearDown() override { unsetenv("VESK_TRUSTED_CERTS"); }

  static testsupport::SigningWorld& world() { return *g_world; }
  const TestCertificate& Maker() { return world().Leaf("maker", {kMaker}, world().root); }
  fs::path MakerSigned() { return world().Signed("maker.exe", world().pe32, Maker()); }
};

TEST_F(SignerCheck, AcceptsOnlyTheMakersValidSignature) {
  testsupport::SigningWorld& w = world();
  const fs::path makerSigned = MakerSigned();
  ASSERT_FALSE(makerSigned.empty());
  const fs::path removed = w.Path("removed.exe");
  // The exit status is asserted because a missing output file would be refused too, and the
  // "signature removed" case would then prove nothing.
  ASSERT_EQ(testsupport::RunAndCapture({"osslsigncode", "remove-signature", "-in", makerSigned.string(), "-out",
                                        removed.string()}).first, 0);
  const fs::path changed = w.Path("changed.exe");
  {
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(makerSigned);
    // Flips one bit and keeps the file's length. Offset 0x201 needs a file of at least 514 bytes;
    // at() throws on a shorter one instead of writing past its end.
    bytes.at(0x201) ^= 0x20;
    testsupport::WriteFileBytes(changed, bytes);
  }
  // The maker's name stands in the organization here, but the common name is another's: the
  // organization must not count when a common name exists.
  const TestCertificate& other = w.Leaf("other", {{{"CN", "Other Software Ltd"}, {"O", "Lorvane Network Technology"}}}, w.root);
  const TestCertificate& untrusted = w.Leaf("untrusted-maker", {kMaker}, w.untrustedRoot);
  // Passes although the case differs and words follow the name, so the comparison ignores case and
  // looks for the name inside the subject.
  const TestCertificate& capitals =
      w.Leaf("capitals", {{{"CN", "LORVANE NETWORK TECHNOLOGY CO., LTD. (SHENZHEN BRANCH)"}}}, w.root);
  const TestCertificate& prefixed = w.Leaf("prefixed", {{{"CN", "Beijing Lorvane Network Technology"}}}, w.root);
  // The doubled space must break the match: white space is compared as it stands.
  const TestCertificate& spaced = w.Leaf("spaced", {{{"CN", "Lorvane  Network Technology"}}}, w.root);
  // Name and root are both right, so the refusal can come only from the usage.
  const TestCertificate& noCodeSigning = w.Leaf("server", {kMaker, false, "serverAuth"}, w.root);
  const TestCertificate& byOrganization = w.Leaf("by-org", {{{"C", "CN"}, {"O", "Lorvane Network Technology"}}}, w.root);

  // The files are signed while this table is being built; a failed signing leaves an empty path,
  // which the loop asserts against, since an empty path could pass for a rightly refused file.
  struct Case {
    const char* name;
    fs::path file;
    bool passes;
  } cases[] = {
      {"signed by the maker", makerSigned, true},
      {"signature removed", removed, false},
      {"never signed", w.pe32, false},
      {"another publisher under a trusted root", w.Signed("other.exe", w.pe32, other), false},
      {"the maker's name under an untrusted root", w.Signed("untrusted.exe", w.pe32, untrusted), false},
      {"one byte changed after signing", changed, false},
      {"capitals with further words", w.Signed("capitals.exe", w.pe32, capitals), true},
      {"further words before the name", w.Signed("prefixed.exe", w.pe32, prefixed), true},
      {"two spaces inside the name", w.Signed("spaced.exe", w.pe32, spaced), false},
      {"leaf without code-signing usage", w.Signed("server.exe", w.pe32, noCodeSigning), false},
      {"SHA-1 signature", w.Signed("sha1.exe", w.pe32, Maker(), "sha1"), true},
      {"PE32+", w.Signed("maker64.exe", w.pe32Plus, Maker()), true},
      {"organization when there is no common name", w.Signed("by-org.exe", w.pe32, byOrganization), true},
      {"missing file", w.Path("absent.exe"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty()) << "signing failed";
    // The bytes are read before and after the call to show that checking leaves the file
    // unchanged.
    const std::vector<uint8_t> before = testsupport::ReadFileBytes(c.file);
    const Outcome outcome = Check(c.file);
    EXPECT_EQ(outcome.result, c.passes);
    EXPECT_EQ(outcome.output, "");  // the trust check itself writes nothing
    EXPECT_EQ(testsupport::ReadFileBytes(c.file), before);
  }
}

TEST_F(SignerCheck, ReadsSubjectAndIssuerNames) {
  testsupport::SigningWorld& w = world();
  tagSignerInfo info;
  Outcome outcome = Read(MakerSigned(), info);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(info.subject, u"Lorvane Network Technology Co., Ltd.");
  EXPECT_EQ(info.issuer, u"Vesk Test Root");

  // Reading does not judge: another publisher under an untrusted root is read all the same.
  const TestCertificate& other = w.Leaf("other-untrusted", {{{"O", "Other Software Ltd"}}}, w.untrustedRoot);
  outcome = Read(w.Signed("other-untrusted.exe", w.pe32Plus, other), info);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(info.subject, u"Other Software Ltd");
  // The trusted and the untrusted root carry the same display name, so the issuer's name cannot
  // tell them apart.
  EXPECT_EQ(info.issuer, u"Vesk Test Root");
}

TEST_F(SignerCheck, EachReadingFailureWritesItsLine) {
  testsupport::SigningWorld& w = world();
  const fs::path noSigner = w.Path("no-signer.exe");
  // sk_PKCS7_SIGNER_INFO_pop_free releases the signers and the stack itself, so an empty stack
  // must take its place or the structure would keep a dangling pointer.
  testsupport::EditSignature(MakerSigned(), noSigner, [](PKCS7* p7) {
    sk_PKCS7_SIGNER_INFO_pop_free(p7->d.sign->signer_info, PKCS7_SIGNER_INFO_free);
    p7->d.sign->signer_info = sk_PKCS7_SIGNER_INFO_new_null();
  });
  const fs::path noCertificate = w.Path("no-certificate.exe");
  // Only the certificates go; the signer entry stays and still refers to one, so reading gets past
  // the signer and fails at the certificate lookup.
  testsupport::EditSignature(MakerSigned(), noCertificate, [](PKCS7* p7) {
    sk_X509_pop_free(p7->d.sign->cert, X509_free);
    p7->d.sign->cert = sk_X509_new_null();
  });
  // Country and locality do not serve as a display name, so this subject has none even though it
  // is not empty.
  const TestCertificate& nameless = w.Leaf("nameless", {{{"C", "CN"}, {"L", "Shenzhen"}}}, w.root);
  const fs::path namelessSigned = w.Signed("nameless.exe", w.pe32, nameless);
  ASSERT_FALSE(namelessSigned.empty());

  // The rows follow the reading steps, each file failing one step later than the one before. Lines
  // are compared exactly, spelling included.
  struct Case {
    const char* name;
    fs::path file;
    const char* line;
  } cases[] = {
      {"missing file", w.Path("absent.exe"), "CryptQueryObject faild with 1\n"},
      {"not an executable", w.root.certificatePath, "CryptQueryObject faild with 2\n"},
      {"no signature", w.pe32, "CryptQueryObject faild with 3\n"},
      {"no signer", noSigner, "CryptMsgGetParam faild with a\n"},
      {"signer certificate missing", noCertificate, "CertFindCertificateInStore faild with d\n"},
      {"subject without a display name", namelessSigned, "CertGetNameString faild with e\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand to show that a failed read leaves both names as they were.
    tagSignerInfo info{u"kept", u"kept too"};
    const Outcome outcome = Read(c.file, info);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.output, c.line);
    EXPECT_EQ(info.subject, u"kept");
    EXPECT_EQ(info.issuer, u"kept too");
  }

  // The trust check passes for the nameless signer, so the name step is reached and reports.
  const Outcome outcome = Check(namelessSigned);
  EXPECT_FALSE(outcome.result);
  // Empty output here would mean that the trust step had refused the file before any name was
  // read.
  EXPECT_EQ(outcome.output, "CertGetNameString faild with e\n");
}

}  // namespace
