// The signer check of signed executables on every platform: the signed files and their verdicts come
// from the signing catalogue (tests/support/signing_catalogue.h), the rest are byte edits made here.
#include "platform/authenticode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"

namespace platform {
// GoogleTest finds this overload through the namespace of its argument, so it has to stay in
// platform. The Linux signature tests declare it as well and link against this one definition, so
// it cannot become static.
void PrintTo(SignatureError error, std::ostream* out) {
  *out << "error 0x" << std::hex << static_cast<unsigned>(error);
}
}  // namespace platform

namespace {

namespace fs = std::filesystem;
using platform::SignatureError;
using testsupport::PathText;

// Gives each test the shared catalogue of signed files and a scratch folder of its own. CheckGroup
// compares whole catalogue groups with their recorded verdicts; Changed makes the damaged copies,
// so the catalogue's own files are never edited.
class Authenticode : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue_ = &testsupport::TrustedSigningCatalogue();
    // A fatal failure in SetUp keeps the test body from running, so catalogue() can dereference
    // the pointer without a check.
    ASSERT_TRUE(catalogue_->ok()) << "no signing catalogue in " << catalogue_->folder();
    ASSERT_FALSE(scratch_.path().empty());
  }

  const testsupport::SigningCatalogue& catalogue() const { return *catalogue_; }
  fs::path MakerSigned() const { return catalogue().Path(testsupport::kMakerSigned); }

  // Checks every entry of a catalogue group.
  void CheckGroup(const std::string& group) const {
    const std::vector<testsupport::CatalogueEntry> entries = catalogue().Group(group);
    // Without this check a misspelt or missing group would pass with nothing tested. The assertion
    // leaves only this helper, so the calling test still carries on with its next statement.
    ASSERT_FALSE(entries.empty()) << group;
    for (const testsupport::CatalogueEntry& entry : entries) {
      SCOPED_TRACE(entry.name);
      EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(catalogue().Path(entry.file))),
                static_cast<SignatureError>(entry.expected));
    }
  }

  // A copy of a file with bytes changed by edit.
  fs::path Changed(const std::string& name, const std::function<void(std::string&)>& edit,
                   const fs::path& from = {}) const {
    // An empty from selects the maker-signed file. The source is read afresh on each call, so
    // edits of successive cases do not add up even when they share an output name.
    std::string bytes = testsupport::FileContents(from.empty() ? MakerSigned() : from);
    edit(bytes);
    const fs::path out = scratch_.path() / name;
    testsupport::WriteFileContents(out, bytes);
    return out;
  }

  // A pointer, since the catalogue is only fetched in SetUp, when a reference member would already
  // have to be bound.
  const testsupport::SigningCatalogue* catalogue_ = nullptr;
  testsupport::TempDir scratch_;
};

// Each byte goes through uint8_t first: where char is signed, 0x80 would otherwise widen to
// 0xFFFFFF80 and spoil the higher bytes. The bytes 00 02 00 00 give 0x200. An offset past the end
// throws from at() instead of reading outside the string.
uint32_t Le32(const std::string& b, size_t at) {
  const auto byte = [&b](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b.at(i))); };
  return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
}
// Lowest byte first, the counterpart of Le32: 0x12345678 is stored as 78 56 34 12.
void Put32(std::string& b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>(value >> (8 * i));
}
// XOR with nonzero bits changes the byte whatever it held, while storing a constant might leave
// the file as it was.
void Flip(std::string& b, size_t at, uint8_t bits) { b.at(at) = static_cast<char>(b.at(at) ^ bits); }
// Offsets in the PE32 file the catalogue's signed files start from.
size_t OptionalHeader(const std::string& b) { return Le32(b, 0x3C) + 24; }
// In PE32 the data directories begin 96 bytes into the optional header (PE32+ has them at 112).
// Entries take 8 bytes and the certificate table's has index 4, hence 32. Its first four bytes are
// a file offset, not a memory address as in the other entries; the next four are the table's size.
size_t CertificateDirectory(const std::string& b) { return OptionalHeader(b) + 96 + 32; }

TEST_F(Authenticode, TrustCheckOfSignedFiles) {
  CheckGroup("trust");
  // Inputs that are no signed executables at all. What cannot be read as a file is told apart from
  // what reads well but has no MZ header.
  struct Case {
    const char* name;
    fs::path file;
    SignatureError expected;
  } cases[] = {
      {"missing file", scratch_.path() / "absent.exe", SignatureError::kFileUnreadable},
      {"a folder", catalogue().folder(), SignatureError::kFileUnreadable},
      {"a PEM file", catalogue().Path(testsupport::kRootBundle), SignatureError::kNotPortableExecutable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(c.file)), c.expected);
  }
}

TEST_F(Authenticode, SignedFilesInFoldersOfAnyName) {
  const std::string bytes = testsupport::FileContents(MakerSigned());
  // The last name lies outside the 16-bit range and takes the surrogate pair D83D DE00, so a
  // conversion that treats each UTF-16 unit as a character would fail to find the file.
  for (const std::u16string name : {u"测试 folder/签名 setup.exe", u"Zoë/Ärger.exe", u"\U0001F600/x.exe"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const fs::path file = scratch_.path() / "named" / platform::ToFsPath(name);
    testsupport::WriteFileContents(file, bytes);
    EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(file)), SignatureError::kNone);
    platform::SignedMessage message;
    EXPECT_EQ(platform::QueryEmbeddedSignature(PathText(file), message), SignatureError::kNone);
  }
}

TEST_F(Authenticode, DigestLeavesOutChecksumDirectoryEntryAndTable) {
  // The checksum fills bytes 64 to 67 of the optional header. Attaching a signature changes it,
  // the directory entry and the table, so a digest that covered them could not match afterwards.
  // Byte 68, used next, is the first one covered again.
  const fs::path checksum =
      Changed("checksum.exe", [](std::string& b) { Put32(b, OptionalHeader(b) + 64, 0x12345678); });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(checksum)), SignatureError::kNone);
  // The byte next to the checksum is covered.
  const fs::path subsystem = Changed("subsystem.exe", [](std::string& b) { Flip(b, OptionalHeader(b) + 68, 1); });
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(subsystem)), SignatureError::kDigestMismatch);
  // The directory entry before the certificate table's is covered.
  const fs::path exception = Changed("exception.exe", [](std::string& b) { Flip(b, CertificateDirectory(b) - 1, 1); });
  // The changed byte is the last of the 8-byte entry at index 3. A gap in the digest that began
  // one byte too early would let this file pass.
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(exception)), SignatureError::kDigestMismatch);
}

TEST_F(Authenticode, LargeFileIsDigestedInPieces) {
  CheckGroup("large");
  const fs::path large = catalogue().Path(catalogue().Group("large").at(0).file);
  // Near the end of the overlay, just before the table.
  const fs::path tampered = Changed(
      "large-changed.exe", [](std::string& b) { Flip(b, Le32(b, CertificateDirectory(b)) - 3, 0x40); }, large);
  EXPECT_EQ(platform::VerifyEmbeddedSignature(PathText(tampered)), SignatureError::kDigestMismatch);
}

// The verdict tells how far the reader got: headers that do not lead to the directories are no
// portable executable, a missing or foreign table entry is no signature, and a table that
// contradicts its own bounds is malformed. Two values aim at 32-bit wraparound: header offset
// 0xFFFFFFF0 plus 24 would become 8, and a table at 0x400 with size 0xFFFFFFF8 would seem to end
// at 0x3F8.
TEST_F(Authenticode, MalformedHeadersAndTables) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    SignatureError expected;
  } cases[] = {
      {"no MZ", [](auto& b) { b.at(1) = 'X'; }, SignatureError::kNotPortableExecutable},
      {"header offset past the end", [](auto& b) { Put32(b, 0x3C, 0xFFFFFFF0); },
       SignatureError::kNotPortableExecutable},
      {"no PE signature", [](auto& b) { b.at(Le32(b, 0x3C) + 1) = 'X'; }, SignatureError::kNotPortableExecutable},
      {"unknown optional-header magic", [](auto& b) { b.at(OptionalHeader(b) + 1) = 0x03; },
       SignatureError::kNotPortableExecutable},
      {"optional header larger than the file",
       [](auto& b) {
         // These two bytes are the optional header's size, the field 4 bytes before that header.
         // Together they make 65535. The following case sets only the low byte to 90, which ends
         // the header before the directories at 96.
         b.at(OptionalHeader(b) - 4) = static_cast<char>(0xFF);
         b.at(OptionalHeader(b) - 3) = static_cast<char>(0xFF);
       },
       SignatureError::kNotPortableExecutable},
      {"optional header too short for directories", [](auto& b) { b.at(OptionalHeader(b) - 4) = 90; },
       SignatureError::kNotPortableExecutable},
      {"four directories only", [](auto& b) { Put32(b, OptionalHeader(b) + 92, 4); }, SignatureError::kNoSignature},
      {"table size zero", [](auto& b) { Put32(b, CertificateDirectory(b) + 4, 0); }, SignatureError::kNoSignature},
      {"table past the end",
       [](auto& b) { Put32(b, CertificateDirectory(b) + 4, Le32(b, CertificateDirectory(b) + 4) + 8); },
       SignatureError::kMalformedSignature},
      {"table size near 4 GiB", [](auto& b) { Put32(b, CertificateDirectory(b) + 4, 0xFFFFFFF8); },
       SignatureError::kMalformedSignature},
      {"table inside the headers", [](auto& b) { Put32(b, CertificateDirectory(b), 0x40); },
       SignatureError::kMalformedSignature},
      {"bytes after the table", [](auto& b) { b.append(8, '\0'); }, SignatureError::kMalformedSignature},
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
    // Declared inside the loop, so that the null check below cannot be met or spoilt by an earlier
    // case. A failed query has to leave the message empty and agree with the full verification.
    platform::SignedMessage message;
    EXPECT_EQ(platform::QueryEmbeddedSignature(PathText(file), message), c.expected);
    EXPECT_EQ(message.impl(), nullptr);
  }
}

TEST_F(Authenticode, SignatureContentIsChecked) { CheckGroup("content"); }

// Follows the order callers need: query the message, ask for the size, fill a buffer of that size,
// find the certificate the signer info points to, then read its names.
TEST_F(Authenticode, SignerInfoIsReadBySizeThenIntoABuffer) {
  platform::SignedMessage message;
  ASSERT_EQ(platform::QueryEmbeddedSignature(PathText(MakerSigned()), message), SignatureError::kNone);
  size_t size = 0;
  ASSERT_EQ(platform::GetSignerInfoSize(message, 0, size), SignatureError::kNone);
  ASSERT_GT(size, 64u);
  std::vector<uint8_t> buffer(size);
  // One byte too few has to be refused, not filled with a cut-off signer info.
  EXPECT_EQ(platform::GetSignerInfo(message, 0, std::span(buffer).first(size - 1)), SignatureError::kBufferTooSmall);
  ASSERT_EQ(platform::GetSignerInfo(message, 0, buffer), SignatureError::kNone);
  EXPECT_EQ(buffer.at(0), 0x30);  // a DER SEQUENCE
  // Index 1 is the first past the file's single signer; an empty message has no signer even at
  // index 0.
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
  const std::string other = testsupport::FileContents(catalogue().Path(testsupport::kOtherSerialSigner));
  // Keeps an unreadable catalogue file from being mistaken for a verdict on its contents.
  ASSERT_FALSE(other.empty());
  const std::vector<uint8_t> otherInfo(other.begin(), other.end());
  platform::Certificate none;
  EXPECT_EQ(platform::FindSignerCertificate(message, otherInfo, none), SignatureError::kCertificateNotFound);
  // The failed lookup left the certificate empty, and asking an empty one for its name reports
  // that no certificate was found.
  EXPECT_EQ(platform::GetSimpleDisplayName(none, platform::NameOf::kSubject, subject),
            SignatureError::kCertificateNotFound);
  // Ten bytes cut the sequence short of its declared length: broken input, unlike a whole signer
  // info that matches nothing.
  EXPECT_EQ(platform::FindSignerCertificate(message, std::span(buffer).first(10), none),
            SignatureError::kMalformedSignature);
}

TEST_F(Authenticode, SimpleDisplayNameRule) {
  const std::vector<testsupport::CatalogueEntry> entries = catalogue().Group("names");
  ASSERT_FALSE(entries.empty());
  for (const testsupport::CatalogueEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    platform::SignedMessage message;
    size_t size = 0;
    ASSERT_EQ(platform::QueryEmbeddedSignature(PathText(catalogue().Path(entry.file)), message), SignatureError::kNone);
    ASSERT_EQ(platform::GetSignerInfoSize(message, 0, size), SignatureError::kNone);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(platform::GetSignerInfo(message, 0, buffer), SignatureError::kNone);
    platform::Certificate certificate;
    ASSERT_EQ(platform::FindSignerCertificate(message, buffer, certificate), SignatureError::kNone);
    // A marker that shows whether the call wrote to its output. Entries without a detail expect no
    // name, and then the string must be left alone, not cleared.
    std::u16string name = u"unchanged";
    EXPECT_EQ(platform::GetSimpleDisplayName(certificate, platform::NameOf::kSubject, name),
              static_cast<SignatureError>(entry.expected));
    EXPECT_EQ(name, entry.detail.empty() ? u"unchanged" : platform::Utf8ToUtf16(entry.detail));
  }
}

}  // namespace
