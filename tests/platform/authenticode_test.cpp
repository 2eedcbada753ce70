#include "platform/authenticode.h"

#include <gtest/gtest.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace platform {
void PrintTo(SignatureError error, std::ostream* out) { *out << "error 0x" << std::hex << static_cast<unsigned>(error); }
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::SignatureError;
using testsupport::CertificateRequest;
using testsupport::IssueCertificate;
using testsupport::PathText;
using testsupport::TestCertificate;

const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."},
                                                                   {"O", "Lorvane"}};

// Intermediate authorities on top of the shared signing fixtures, made once for the whole suite.
struct World : testsupport::SigningWorld {
  TestCertificate intermediate, serverIntermediate;
  fs::path makerSigned;

  World() {
    intermediate = IssueCertificate(folder.path(), "intermediate", {{{"CN", "Vesk Code CA"}}, true, ""}, &root);
    serverIntermediate =
        IssueCertificate(folder.path(), "server-ca", {{{"CN", "Vesk Server CA"}}, true, "serverAuth"}, &root);
  }
};

World* g_world = nullptr;

class Authenticode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_world = new World(); }
  static void TearDownTestSuite() {
    delete g_world;
    g_world = nullptr;
  }
  void SetUp() override { setenv("VESK_TRUSTED_CERTS", world().bundle.c_str(), 1); }
  void TearDown() override { unsetenv("VESK_TRUSTED_CERTS"); }

  static World& world() { return *g_world; }
  const TestCertificate& Maker() { return world().Leaf("maker", {kMaker}, world().root); }
  fs::path MakerSigned() {
    if (world().makerSigned.empty()) world().makerSigned = world().Signed("maker.exe", world().pe32, Maker());
    return world().makerSigned;
  }

  // A copy of the maker-signed file with bytes changed by edit.
  fs::path Changed(const std::string& name, const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(MakerSigned());
    edit(bytes);
    const fs::path out = world().Path(name);
    testsupport::WriteFileBytes(out, bytes);
    return out;
  }
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | b.at(at + 3) << 24);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}
// Offsets in the PE32 fixture the signed files start from.
size_t OptionalHeader(const std::vector<uint8_t>& b) { return Le32(b, 0x3C) + 24; }
size_t CertificateDirectory(const std::vector<uint8_t>& b) { return OptionalHeader(b) + 96 + 32; }

TEST_F(Authenticode, TrustCheckOfSignedFiles) {
  World& w = world();
  const TestCertificate& maker = Maker();
  const TestCertificate& other = w.Leaf("other", {{{"CN", "Other Software Ltd"}}}, w.root);
  const TestCertificate& untrustedMaker = w.Leaf("untrusted-maker", {kMaker}, w.untrustedRoot);
  const TestCertificate& serverLeaf = w.Leaf("server", {kMaker, false, "serverAuth"}, w.root);
  const TestCertificate& noUsage = w.Leaf("no-usage", {kMaker, false, ""}, w.root);
  const TestCertificate& encipherOnly =
      w.Leaf("encipher-only", {kMaker, false, "codeSigning", "critical,keyEncipherment"}, w.root);
  const TestCertificate& anyUsage = w.Leaf("any-usage", {kMaker, false, "anyExtendedKeyUsage"}, w.root);
  const TestCertificate& expired = w.Leaf("expired", {kMaker, false, "codeSigning", "", -30, -1}, w.root);
  const TestCertificate& rsaMaker = w.Leaf("rsa-maker", {.subject = kMaker, .rsa = true}, w.root);
  const TestCertificate& viaIntermediate = w.Leaf("via-ca", {kMaker}, w.intermediate);
  const TestCertificate& viaServerCa = w.Leaf("via-server-ca", {kMaker}, w.serverIntermediate);

  const fs::path changedByte = w.Path("changed-byte.exe");
  {
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(MakerSigned());
    bytes.at(0x200) ^= 0x01;  // the first byte of the code section
    testsupport::WriteFileBytes(changedByte, bytes);
  }
  const fs::path removed = w.Path("removed.exe");
  ASSERT_EQ(testsupport::RunAndCapture({"osslsigncode", "remove-signature", "-in", MakerSigned().string(), "-out",
                                        removed.string()}).first, 0);

  struct Case {
    const char* name;
    fs::path file;
    SignatureError expected;
  } cases[] = {
      {"maker, SHA-256, PE32", MakerSigned(), SignatureError::kNone},
      {"maker, SHA-1, PE32+", w.Signed("sha1-64.exe", w.pe32Plus, maker, "sha1"), SignatureError::kNone},
      {"maker, SHA-384", w.Signed("sha384.exe", w.pe32, maker, "sha384"), SignatureError::kNone},
      {"maker, SHA-512, PE32+", w.Signed("sha512-64.exe", w.pe32Plus, maker, "sha512"), SignatureError::kNone},
      {"maker with an RSA key", w.Signed("rsa.exe", w.pe32, rsaMaker), SignatureError::kNone},
      {"MD5 image digest", w.Signed("md5.exe", w.pe32, rsaMaker, "md5"), SignatureError::kUnsupportedDigest},
      {"another publisher", w.Signed("other.exe", w.pe32, other), SignatureError::kNone},
      {"through an intermediate", w.Signed("via-ca.exe", w.pe32, viaIntermediate, "sha256", {&w.intermediate}),
       SignatureError::kNone},
      {"any extended usage", w.Signed("any-usage.exe", w.pe32, anyUsage), SignatureError::kNotForCodeSigning},
      {"intermediate missing from the signature", w.Signed("no-ca.exe", w.pe32, viaIntermediate),
       SignatureError::kUntrustedChain},
      {"untrusted root", w.Signed("untrusted.exe", w.pe32, untrustedMaker), SignatureError::kUntrustedChain},
      {"root carried in the signature", w.Signed("self-root.exe", w.pe32, untrustedMaker, "sha256", {&w.untrustedRoot}),
       SignatureError::kUntrustedChain},
      {"expired signer", w.Signed("expired.exe", w.pe32, expired), SignatureError::kUntrustedChain},
      {"server-authentication signer", w.Signed("server.exe", w.pe32, serverLeaf), SignatureError::kNotForCodeSigning},
      {"signer without extended usage", w.Signed("no-usage.exe", w.pe32, noUsage), SignatureError::kNotForCodeSigning},
      {"signer key only for encipherment", w.Signed("encipher-only.exe", w.pe32, encipherOnly),
       SignatureError::kNotForCodeSigning},
      {"intermediate restricted to servers", w.Signed("via-server-ca.exe", w.pe32, viaServerCa, "sha256",
                                                      {&w.serverIntermediate}),
       SignatureError::kNotForCodeSigning},
      {"one byte changed after signing", changedByte, SignatureError::kDigestMismatch},
      {"signature removed", removed, SignatureError::kNoSignature},
      {"never signed", w.pe32, SignatureError::kNoSignature},
      {"missing file", w.Path("absent.exe"), SignatureError::kFileUnreadable},
      {"a folder", w.folder.path(), SignatureError::kFileUnreadable},
      {"a PEM file", w.root.certificatePath, SignatureError::kNotPortableExecutable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty()) << "signing failed";
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(c.file)), c.expected);
  }
}

TEST_F(Authenticode, AgreesWithOsslsigncode) {
  World& w = world();
  const TestCertificate& untrustedMaker = w.Leaf("untrusted-maker", {kMaker}, w.untrustedRoot);
  const fs::path untrusted = w.Signed("untrusted2.exe", w.pe32Plus, untrustedMaker);
  const fs::path changed = Changed("changed-2.exe", [](std::vector<uint8_t>& b) { b.at(0x3FF) ^= 0x80; });
  const fs::path sha1 = w.Signed("sha1.exe", w.pe32, Maker(), "sha1");
  for (const fs::path& file : {MakerSigned(), sha1, untrusted, changed}) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(file)) == SignatureError::kNone,
              testsupport::OsslsigncodeVerifies(file, w.root));
  }
}

TEST_F(Authenticode, SignedFilesInFoldersOfAnyName) {
  const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(MakerSigned());
  for (const std::u16string name : {u"测试 folder/签名 setup.exe", u"Zoë/Ärger.exe", u"\U0001F600/x.exe"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const fs::path file = world().Path("named") / platform::ToFsPath(name);
    fs::create_directories(file.parent_path());
    testsupport::WriteFileBytes(file, bytes);
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(file)), SignatureError::kNone);
    platform::SignedMessage message;
    EXPECT_EQ(platform::QueryEmbeddedSignature(PathText(file), message), SignatureError::kNone);
  }
}

TEST_F(Authenticode, RootsComeFromTheConfiguredBundle) {
  unsetenv("VESK_TRUSTED_CERTS");
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(MakerSigned())), SignatureError::kUntrustedChain);
  setenv("VESK_TRUSTED_CERTS", world().Path("no-such-bundle.pem").c_str(), 1);
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(MakerSigned())), SignatureError::kUntrustedChain);
  const fs::path both = world().Path("both.pem");
  testsupport::WriteBundle(both, {&world().untrustedRoot, &world().root});
  setenv("VESK_TRUSTED_CERTS", both.c_str(), 1);
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(MakerSigned())), SignatureError::kNone);
}

TEST_F(Authenticode, DigestLeavesOutChecksumDirectoryEntryAndTable) {
  const fs::path checksum = Changed("checksum.exe", [](std::vector<uint8_t>& b) { Put32(b, OptionalHeader(b) + 64, 0x12345678); });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(checksum)), SignatureError::kNone);
  // The byte next to the checksum is covered.
  const fs::path subsystem = Changed("subsystem.exe", [](std::vector<uint8_t>& b) { b.at(OptionalHeader(b) + 68) ^= 1; });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(subsystem)), SignatureError::kDigestMismatch);
  // The directory entry before the certificate table's is covered.
  const fs::path exception = Changed("exception.exe", [](std::vector<uint8_t>& b) { b.at(CertificateDirectory(b) - 1) ^= 1; });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(exception)), SignatureError::kDigestMismatch);
  // Padding after the signature inside the table is not: the table may be re-encoded freely.
  const fs::path reencoded = world().Path("reencoded.exe");
  testsupport::EditSignature(MakerSigned(), reencoded, [](PKCS7*) {});
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(reencoded)), SignatureError::kNone);
}

TEST_F(Authenticode, LargeFileIsDigestedInPieces) {
  // An overlay of several read pieces, with a length that is no multiple of the piece size.
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(world().pe32);
  const size_t overlay = 5 * 1024 * 1024 + 13;
  for (size_t i = 0; i < overlay; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + (i >> 16)));
  const fs::path plain = world().Path("large-plain.exe");
  testsupport::WriteFileBytes(plain, bytes);
  const fs::path signedFile = world().Signed("large.exe", plain, Maker());
  ASSERT_FALSE(signedFile.empty());
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(signedFile)), SignatureError::kNone);

  std::vector<uint8_t> changed = testsupport::ReadFileBytes(signedFile);
  changed.at(bytes.size() - 3) ^= 0x40;  // near the end of the overlay, just before the table
  const fs::path tampered = world().Path("large-changed.exe");
  testsupport::WriteFileBytes(tampered, changed);
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(tampered)), SignatureError::kDigestMismatch);
}

TEST_F(Authenticode, MalformedHeadersAndTables) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> edit;
    SignatureError expected;
  } cases[] = {
      {"no MZ", [](auto& b) { b.at(1) = 'X'; }, SignatureError::kNotPortableExecutable},
      {"header offset past the end", [](auto& b) { Put32(b, 0x3C, 0xFFFFFFF0); }, SignatureError::kNotPortableExecutable},
      {"no PE signature", [](auto& b) { b.at(Le32(b, 0x3C) + 1) = 'X'; }, SignatureError::kNotPortableExecutable},
      {"unknown optional-header magic", [](auto& b) { b.at(OptionalHeader(b) + 1) = 0x03; },
       SignatureError::kNotPortableExecutable},
      {"optional header larger than the file",
       [](auto& b) {
         b.at(OptionalHeader(b) - 4) = 0xFF;
         b.at(OptionalHeader(b) - 3) = 0xFF;
       },
       SignatureError::kNotPortableExecutable},
      {"optional header too short for directories", [](auto& b) { b.at(OptionalHeader(b) - 4) = 90; },
       SignatureError::kNotPortableExecutable},
      {"four directories only", [](auto& b) { Put32(b, OptionalHeader(b) + 92, 4); }, SignatureError::kNoSignature},
      {"table size zero", [](auto& b) { Put32(b, CertificateDirectory(b) + 4, 0); }, SignatureError::kNoSignature},
      {"table past the end", [](auto& b) { Put32(b, CertificateDirectory(b) + 4, Le32(b, CertificateDirectory(b) + 4) + 8); },
       SignatureError::kMalformedSignature},
      {"table size near 4 GiB", [](auto& b) { Put32(b, CertificateDirectory(b) + 4, 0xFFFFFFF8); },
       SignatureError::kMalformedSignature},
      {"table inside the headers", [](auto& b) { Put32(b, CertificateDirectory(b), 0x40); },
       SignatureError::kMalformedSignature},
      {"bytes after the table", [](auto& b) { b.insert(b.end(), 8, 0); }, SignatureError::kMalformedSignature},
      {"entry length below its header", [](auto& b) { Put32(b, Le32(b, CertificateDirectory(b)), 4); },
       SignatureError::kMalformedSignature},
      {"entry longer than the table", [](auto& b) { Put32(b, Le32(b, CertificateDirectory(b)), 0x7FFFFFFF); },
       SignatureError::kMalformedSignature},
      {"entry of another revision", [](auto& b) { b.at(Le32(b, CertificateDirectory(b)) + 5) = 0x01; },
       SignatureError::kNoSignature},
      {"entry of another type", [](auto& b) { b.at(Le32(b, CertificateDirectory(b)) + 6) = 0x01; },
       SignatureError::kNoSignature},
      {"entry that is not DER", [](auto& b) { b.at(Le32(b, CertificateDirectory(b)) + 8) = 0x31; },
       SignatureError::kMalformedSignature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Changed("malformed.exe", c.edit);
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(file)), c.expected);
    platform::SignedMessage message;
    EXPECT_EQ(platform::QueryEmbeddedSignature(PathText(file), message), c.expected);
    EXPECT_EQ(message.impl(), nullptr);
  }
}

TEST_F(Authenticode, SignatureContentIsChecked) {
  // The image digest inside the signed content changed: the content no longer matches messageDigest.
  const fs::path digest = world().Path("content-digest.exe");
  testsupport::EditSignature(MakerSigned(), digest, [](PKCS7* p7) {
    ASN1_STRING* content = p7->d.sign->contents->d.other->value.sequence;
    unsigned char* data = const_cast<unsigned char*>(ASN1_STRING_get0_data(content));
    data[ASN1_STRING_length(content) - 1] ^= 1;
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(digest)), SignatureError::kBadSignature);

  // The digest algorithm renamed to SHA-512/224 (one byte of its identifier), which is not accepted.
  const fs::path algorithm = world().Path("content-algorithm.exe");
  testsupport::EditSignature(MakerSigned(), algorithm, [](PKCS7* p7) {
    ASN1_STRING* content = p7->d.sign->contents->d.other->value.sequence;
    unsigned char* data = const_cast<unsigned char*>(ASN1_STRING_get0_data(content));
    const unsigned char sha256[] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
    const int length = ASN1_STRING_length(content);
    for (int i = 0; i + 9 <= length; ++i) {
      if (std::equal(sha256, sha256 + 9, data + i)) data[i + 8] = 0x05;
    }
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(algorithm)), SignatureError::kUnsupportedDigest);

  // Content of another type than the indirect data of an image.
  const fs::path plainData = world().Path("content-type.exe");
  testsupport::EditSignature(MakerSigned(), plainData, [](PKCS7* p7) {
    ASN1_OBJECT_free(p7->d.sign->contents->type);
    p7->d.sign->contents->type = OBJ_txt2obj("1.3.6.1.4.1.311.2.1.5", 1);
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(plainData)), SignatureError::kMalformedSignature);

  // Authenticated attributes that name another content type, signed again by the signer's key.
  const fs::path contentType = world().Path("content-type-attribute.exe");
  EVP_PKEY* key = Maker().privateKey();
  testsupport::EditSignature(MakerSigned(), contentType, [key](PKCS7* p7) {
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
    ASSERT_EQ(PKCS7_add_signed_attribute(signer, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data)), 1);
    EVP_PKEY_up_ref(key);
    signer->pkey = key;
    ASSERT_EQ(PKCS7_SIGNER_INFO_sign(signer), 1);
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(contentType)), SignatureError::kBadSignature);
  // The same re-signing with the attributes unchanged passes, so the content type alone made the difference.
  const fs::path resigned = world().Path("resigned.exe");
  testsupport::EditSignature(MakerSigned(), resigned, [key](PKCS7* p7) {
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
    EVP_PKEY_up_ref(key);
    signer->pkey = key;
    ASSERT_EQ(PKCS7_SIGNER_INFO_sign(signer), 1);
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(resigned)), SignatureError::kNone);

  // A signer digest of MD5, with the messageDigest attribute made with it and signed again.
  const fs::path md5 = world().Path("signer-md5.exe");
  EVP_PKEY* rsaKey = world().Leaf("rsa-maker", {.subject = kMaker, .rsa = true}, world().root).privateKey();
  const fs::path rsaSigned = world().Signed("rsa-for-md5.exe", world().pe32,
                                            world().Leaf("rsa-maker", {.subject = kMaker, .rsa = true}, world().root));
  ASSERT_FALSE(rsaSigned.empty());
  const auto resignWith = [rsaKey](PKCS7* p7, const EVP_MD* digest) {
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
    const ASN1_STRING* content = p7->d.sign->contents->d.other->value.sequence;
    const unsigned char* data = ASN1_STRING_get0_data(content);
    long length = 0;
    int tag = 0, xclass = 0;
    const unsigned char* inner = data;
    ASN1_get_object(&inner, &length, &tag, &xclass, ASN1_STRING_length(content));
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int valueLength = 0;
    ASSERT_EQ(EVP_Digest(inner, static_cast<size_t>(length), value, &valueLength, digest, nullptr), 1);
    ASN1_OCTET_STRING* messageDigest = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(messageDigest, value, static_cast<int>(valueLength));
    ASSERT_EQ(PKCS7_add_signed_attribute(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, messageDigest), 1);
    X509_ALGOR_set0(signer->digest_alg, OBJ_nid2obj(EVP_MD_get_type(digest)), V_ASN1_NULL, nullptr);
    EVP_PKEY_up_ref(rsaKey);
    signer->pkey = rsaKey;
    ASSERT_EQ(PKCS7_SIGNER_INFO_sign(signer), 1);
  };
  testsupport::EditSignature(rsaSigned, md5, [&](PKCS7* p7) { resignWith(p7, EVP_md5()); });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(md5)), SignatureError::kBadSignature);
  // Made the same way with SHA-384, the signature passes: only the algorithm was refused.
  const fs::path sha384 = world().Path("signer-sha384.exe");
  testsupport::EditSignature(rsaSigned, sha384, [&](PKCS7* p7) { resignWith(p7, EVP_sha384()); });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(sha384)), SignatureError::kNone);

  // The signer's certificate taken out of the signature.
  const fs::path noCertificate = world().Path("no-certificate.exe");
  testsupport::EditSignature(MakerSigned(), noCertificate, [](PKCS7* p7) {
    sk_X509_pop_free(p7->d.sign->cert, X509_free);
    p7->d.sign->cert = nullptr;
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(noCertificate)), SignatureError::kBadSignature);

  // No signer at all.
  const fs::path noSigner = world().Path("no-signer.exe");
  testsupport::EditSignature(MakerSigned(), noSigner, [](PKCS7* p7) {
    sk_PKCS7_SIGNER_INFO_pop_free(p7->d.sign->signer_info, PKCS7_SIGNER_INFO_free);
    p7->d.sign->signer_info = sk_PKCS7_SIGNER_INFO_new_null();
  });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(noSigner)), SignatureError::kBadSignature);
}

TEST_F(Authenticode, SignerInfoIsReadBySizeThenIntoABuffer) {
  platform::SignedMessage message;
  ASSERT_EQ(platform::QueryEmbeddedSignature(PathText(MakerSigned()), message), SignatureError::kNone);
  size_t size = 0;
  ASSERT_EQ(platform::GetSignerInfoSize(message, 0, size), SignatureError::kNone);
  ASSERT_GT(size, 64u);
  std::vector<uint8_t> buffer(size);
  EXPECT_EQ(platform::GetSignerInfo(message, 0, std::span(buffer).first(size - 1)), SignatureError::kBufferTooSmall);
  ASSERT_EQ(platform::GetSignerInfo(message, 0, buffer), SignatureError::kNone);
  EXPECT_EQ(buffer.at(0), 0x30);  // a DER SEQUENCE
  EXPECT_EQ(platform::GetSignerInfoSize(message, 1, size), SignatureError::kNoSignerAtIndex);
  EXPECT_EQ(platform::GetSignerInfoSize(platform::SignedMessage(), 0, size), SignatureError::kNoSignerAtIndex);

  platform::Certificate certificate;
  ASSERT_EQ(platform::FindSignerCertificate(message, buffer, certificate), SignatureError::kNone);
  std::u16string subject, issuer;
  EXPECT_EQ(platform::GetSimpleDisplayName(certificate, platform::NameOf::kSubject, subject), SignatureError::kNone);
  EXPECT_EQ(platform::GetSimpleDisplayName(certificate, platform::NameOf::kIssuer, issuer), SignatureError::kNone);
  EXPECT_EQ(subject, u"Lorvane Network Technology Co., Ltd.");
  EXPECT_EQ(issuer, u"Vesk Test Root");

  // The same signer info with another serial number matches no certificate of the signature.
  const unsigned char* cursor = buffer.data();
  PKCS7_SIGNER_INFO* signer = d2i_PKCS7_SIGNER_INFO(nullptr, &cursor, static_cast<long>(buffer.size()));
  ASSERT_NE(signer, nullptr);
  ASN1_INTEGER_set(signer->issuer_and_serial->serial, 12345);
  unsigned char* other = nullptr;
  const int otherSize = i2d_PKCS7_SIGNER_INFO(signer, &other);
  PKCS7_SIGNER_INFO_free(signer);
  ASSERT_GT(otherSize, 0);
  const std::vector<uint8_t> otherInfo(other, other + otherSize);
  OPENSSL_free(other);
  platform::Certificate none;
  EXPECT_EQ(platform::FindSignerCertificate(message, otherInfo, none), SignatureError::kCertificateNotFound);
  EXPECT_EQ(platform::GetSimpleDisplayName(none, platform::NameOf::kSubject, subject),
            SignatureError::kCertificateNotFound);
  EXPECT_EQ(platform::FindSignerCertificate(message, std::span(buffer).first(10), none),
            SignatureError::kMalformedSignature);
}

TEST_F(Authenticode, SimpleDisplayNameRule) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> subject;
    std::u16string expected;  // empty: no display name
  } cases[] = {
      {"common name first", {{"C", "CN"}, {"O", "Org"}, {"OU", "Unit"}, {"CN", "Common"}}, u"Common"},
      {"first of two common names", {{"CN", "First"}, {"CN", "Second"}}, u"First"},
      {"unit before organization", {{"O", "Org"}, {"OU", "Unit"}}, u"Unit"},
      {"organization", {{"C", "CN"}, {"O", "Lorvane Network Technology"}}, u"Lorvane Network Technology"},
      {"e-mail address", {{"L", "Shenzhen"}, {"emailAddress", "sign@lorvane.example"}}, u"sign@lorvane.example"},
      {"non-ASCII text", {{"CN", "\xe6\xb7\xb1\xe5\x9c\xb3 Lorvane"}}, u"\u6df1\u5733 Lorvane"},
      {"none of the four", {{"C", "CN"}, {"L", "Shenzhen"}}, u""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "name-" + std::to_string(n++);
    const TestCertificate& leaf = world().Leaf(id, {c.subject}, world().root);
    const fs::path file = world().Signed(id + ".exe", world().pe32, leaf);
    ASSERT_FALSE(file.empty());
    platform::SignedMessage message;
    size_t size = 0;
    ASSERT_EQ(platform::QueryEmbeddedSignature(PathText(file), message), SignatureError::kNone);
    ASSERT_EQ(platform::GetSignerInfoSize(message, 0, size), SignatureError::kNone);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(platform::GetSignerInfo(message, 0, buffer), SignatureError::kNone);
    platform::Certificate certificate;
    ASSERT_EQ(platform::FindSignerCertificate(message, buffer, certificate), SignatureError::kNone);
    std::u16string name = u"unchanged";
    const SignatureError error = platform::GetSimpleDisplayName(certificate, platform::NameOf::kSubject, name);
    if (c.expected.empty()) {
      EXPECT_EQ(error, SignatureError::kNameNotFound);
      EXPECT_EQ(name, u"unchanged");
    } else {
      EXPECT_EQ(error, SignatureError::kNone);
      EXPECT_EQ(name, c.expected);
    }
  }
}

}  // namespace
