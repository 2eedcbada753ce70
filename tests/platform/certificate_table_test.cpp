// The layout of a signed executable's certificate table: one entry holding the signature, the
// signature filling it up to its alignment padding, nothing else. Bytes anywhere else in the table
// are outside the signed digest, so a table that carries more is refused.
#include <gtest/gtest.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/authenticode.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/temp_dir.h"

namespace platform {
void PrintTo(SignatureError error, std::ostream* out);  // with the suite's other signature tests
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::SignatureError;
using testsupport::CertificateEntry;
using testsupport::PaddedSignatureEntry;
using testsupport::PathText;
using testsupport::UnsignedPayload;

std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<uint8_t> Zeros(size_t count) { return std::vector<uint8_t>(count, 0); }

// What `osslsigncode verify` makes of a file. It refuses a table that holds more than one entry,
// but not bytes after the signature's DER inside that entry.
enum Opinion { kAccepts, kRefuses, kLoops /* runs until it is ended: no opinion */ };

class CertificateTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new testsupport::SigningWorld();
    const auto& maker = world_->Leaf("maker", {{{"CN", "Lorvane Network Technology Co., Ltd."}}}, world_->root);
    makerSigned_ = new fs::path(world_->Signed("maker.exe", world_->pe32, maker));
  }
  static void TearDownTestSuite() {
    delete makerSigned_;
    delete world_;
  }
  void SetUp() override {
    ASSERT_FALSE(makerSigned_->empty()) << "signing failed";
    setenv("VESK_TRUSTED_CERTS", world_->bundle.c_str(), 1);
  }
  void TearDown() override { unsetenv("VESK_TRUSTED_CERTS"); }

  // The maker's signature with an unsigned attribute sized so that its DER is `remainder` bytes
  // longer than a multiple of eight: the room the alignment padding gets is then known.
  static testsupport::SignedParts SignatureLeaving(size_t remainder) {
    const fs::path file = world_->Path("leaving-" + std::to_string(remainder) + ".exe");
    testsupport::EditSignature(*makerSigned_, file, [remainder](PKCS7* p7) {
      PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
      for (int size = 1; size <= 16; ++size) {
        ASN1_OCTET_STRING* filler = ASN1_OCTET_STRING_new();
        const std::vector<unsigned char> bytes(static_cast<size_t>(size), 0x5A);
        ASN1_OCTET_STRING_set(filler, bytes.data(), size);
        PKCS7_add_attribute(signer, NID_pkcs9_unstructuredName, V_ASN1_OCTET_STRING, filler);
        if (static_cast<size_t>(i2d_PKCS7(p7, nullptr)) % 8 == remainder) return;
      }
    });
    testsupport::SignedParts parts = testsupport::SplitAtCertificateTable(file);
    EXPECT_EQ(parts.signature.size() % 8, remainder);
    return parts;
  }

  fs::path Written(const std::string& name, const std::vector<uint8_t>& image, const std::vector<uint8_t>& table) {
    const fs::path file = world_->Path(name);
    testsupport::WriteWithCertificateTable(image, table, file);
    return file;
  }

  fs::path WithPayload(const std::string& name, UnsignedPayload where) {
    const fs::path file = world_->Path(name);
    testsupport::AddUnsignedPayload(*makerSigned_, file, where);
    return file;
  }

  static testsupport::SigningWorld* world_;
  static fs::path* makerSigned_;
};

testsupport::SigningWorld* CertificateTable::world_ = nullptr;
fs::path* CertificateTable::makerSigned_ = nullptr;

TEST_F(CertificateTable, OnlyOneEntryFilledBySignatureAndPaddingIsAccepted) {
  const testsupport::SignedParts five = SignatureLeaving(3);  // five bytes of padding to the next multiple of eight
  const testsupport::SignedParts none = SignatureLeaving(0);
  const std::vector<uint8_t>& signature = five.signature;
  const auto length = static_cast<uint32_t>(8 + signature.size());
  const auto pkcs = testsupport::kWinCertTypePkcsSignedData;
  std::vector<uint8_t> nonZeroPadding = PaddedSignatureEntry(signature);
  nonZeroPadding.back() = 0x01;
  // The signature's own length written in five octets where three suffice.
  ASSERT_EQ(signature.at(1), 0x82);
  std::vector<uint8_t> longForm = {0x30, 0x84, 0x00, 0x00};
  longForm.insert(longForm.end(), signature.begin() + 2, signature.end());

  struct Case {
    const char* name;
    fs::path file;
    SignatureError expected;
    Opinion osslsigncode;  // the second opinion, recorded; where it differs, our rule holds
  } cases[] = {
      {"as signed by osslsigncode", *makerSigned_, SignatureError::kNone, kAccepts},
      {"padding counted in the entry's length", Written("padded.exe", five.image, PaddedSignatureEntry(signature)),
       SignatureError::kNone, kAccepts},
      {"padding after the entry's length",
       Written("padded-after.exe", five.image, Joined(CertificateEntry(length, pkcs, signature), Zeros(5))),
       SignatureError::kNone, kAccepts},
      {"a signature that needs no padding", Written("unpadded.exe", none.image, PaddedSignatureEntry(none.signature)),
       SignatureError::kNone, kAccepts},

      {"96 bytes after the signature inside its entry", WithPayload("inside.exe", UnsignedPayload::kInsideTheEntry),
       SignatureError::kMalformedSignature, kAccepts},
      {"a second entry after the signature", WithPayload("after.exe", UnsignedPayload::kEntryAfter),
       SignatureError::kMalformedSignature, kRefuses},
      {"an entry before the signature", WithPayload("before.exe", UnsignedPayload::kEntryBefore),
       SignatureError::kMalformedSignature, kRefuses},
      {"raw bytes after the entry", WithPayload("raw.exe", UnsignedPayload::kRawAfter),
       SignatureError::kMalformedSignature, kRefuses},
      {"96 zero bytes after the signature inside its entry",
       Written("zeros-inside.exe", five.image, PaddedSignatureEntry(Joined(signature, Zeros(96)))),
       SignatureError::kMalformedSignature, kAccepts},
      {"eight zero bytes of padding",
       Written("eight.exe", five.image, CertificateEntry(length + 13, pkcs, Joined(signature, Zeros(13)))),
       SignatureError::kMalformedSignature, kAccepts},
      {"a padding byte that is not zero", Written("nonzero.exe", five.image, nonZeroPadding),
       SignatureError::kMalformedSignature, kAccepts},
      {"a second copy of the signature's entry",
       Written("twice.exe", five.image, Joined(PaddedSignatureEntry(signature), PaddedSignatureEntry(signature))),
       SignatureError::kMalformedSignature, kRefuses},
      {"a table size that is no multiple of eight",
       Written("unaligned.exe", five.image, CertificateEntry(length, pkcs, signature)),
       SignatureError::kMalformedSignature, kRefuses},
      {"an entry length short of its signature",
       Written("short-entry.exe", five.image, CertificateEntry(length - 3, pkcs, Joined(signature, Zeros(5)))),
       SignatureError::kMalformedSignature, kRefuses},
      {"a signature length not in its shortest form",
       Written("long-form.exe", five.image, PaddedSignatureEntry(longForm)), SignatureError::kMalformedSignature, kAccepts},
      {"a table shorter than an entry's header", Written("tiny-table.exe", five.image, Zeros(4)),
       SignatureError::kMalformedSignature, kLoops},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(c.file)), c.expected);
    platform::SignedMessage message;
    EXPECT_EQ(platform::QueryEmbeddedSignature(PathText(c.file), message), c.expected);
    EXPECT_EQ(message.impl() != nullptr, c.expected == SignatureError::kNone);
    if (c.osslsigncode != kLoops) {
      EXPECT_EQ(testsupport::OsslsigncodeVerifies(c.file, world_->root), c.osslsigncode == kAccepts);
    }
  }
}

}  // namespace
