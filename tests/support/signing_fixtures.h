#pragma once
// Signed-executable fixtures made at test time: certificate authorities and signers created with
// OpenSSL, executables signed with osslsigncode.
#include <openssl/evp.h>
#include <openssl/pkcs7.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A certificate with its private key, both also written as PEM files.
class TestCertificate {
 public:
  struct Keys;
  TestCertificate();
  ~TestCertificate();
  TestCertificate(TestCertificate&&) noexcept;
  TestCertificate& operator=(TestCertificate&&) noexcept;

  EVP_PKEY* privateKey() const;

  std::filesystem::path certificatePath;
  std::filesystem::path keyPath;
  std::unique_ptr<Keys> keys;
};

struct CertificateRequest {
  // Name attributes in order, by their short names: {"CN", "..."}, {"O", "..."}, {"emailAddress", "..."}.
  std::vector<std::pair<std::string, std::string>> subject;
  bool authority = false;
  // An extendedKeyUsage value such as "codeSigning" or "serverAuth"; empty for no extension.
  std::string extendedKeyUsage = "codeSigning";
  // A keyUsage value; empty for the usual one (certificate signing for authorities, signatures for leaves).
  std::string keyUsage{};
  int validFromDays = -1;  // relative to now
  int validToDays = 30;
  bool rsa = false;  // an RSA key of 2048 bits instead of an EC key on P-256
  // A subjectAltName value such as "DNS:updates.vesk.test"; empty for no extension.
  std::string subjectAltName{};
};

// Issues a certificate (self-signed when issuer is null) into folder, as <name>.pem and <name>.key.
TestCertificate IssueCertificate(const std::filesystem::path& folder, const std::string& name,
                                 const CertificateRequest& request, const TestCertificate* issuer);

// The certificate's DER encoding.
std::vector<uint8_t> CertificateDer(const TestCertificate& certificate);

// Writes certificates' PEM texts one after another into one bundle file.
void WriteBundle(const std::filesystem::path& path, const std::vector<const TestCertificate*>& certificates);

// osslsigncode sign; extraCertificates are added to the signature after the signer's. True on success.
bool SignExecutable(const std::filesystem::path& in, const std::filesystem::path& out, const TestCertificate& signer,
                    const std::string& hash = "sha256",
                    const std::vector<const TestCertificate*>& extraCertificates = {});

// osslsigncode verify against one trusted root: the independent second opinion.
bool OsslsigncodeVerifies(const std::filesystem::path& file, const TestCertificate& root);

// Decodes the signature of a signed executable, lets edit change it, and writes the file with the
// re-encoded signature to out.
void EditSignature(const std::filesystem::path& in, const std::filesystem::path& out,
                   const std::function<void(PKCS7*)>& edit);

// A signed executable taken apart at its certificate table, to be put together with another table.
struct SignedParts {
  std::vector<uint8_t> image;      // everything before the certificate table
  std::vector<uint8_t> signature;  // the DER of the signature, without its entry's header and padding
};
SignedParts SplitAtCertificateTable(const std::filesystem::path& signedFile);

inline constexpr uint16_t kWinCertTypeX509 = 0x0001;
inline constexpr uint16_t kWinCertTypePkcsSignedData = 0x0002;
// One certificate-table entry of revision 2.0: the length field (which counts the 8 header bytes),
// the type, then content as given.
std::vector<uint8_t> CertificateEntry(uint32_t length, uint16_t type, const std::vector<uint8_t>& content);
// A signature's entry as signing tools write it: zero bytes up to a multiple of eight, counted in its length.
std::vector<uint8_t> PaddedSignatureEntry(const std::vector<uint8_t>& signature);
// Writes image followed by table to out, with the image's directory entry naming the table.
void WriteWithCertificateTable(const std::vector<uint8_t>& image, const std::vector<uint8_t>& table,
                               const std::filesystem::path& out);

// Where 96 bytes that nobody signed go into a signed executable's certificate table.
enum class UnsignedPayload {
  kInsideTheEntry,  // after the signature's DER, the entry's and the table's lengths raised
  kEntryAfter,      // as a second entry after the signature's
  kEntryBefore,     // as an entry of another type before the signature's
  kRawAfter,        // as bytes after the signature's entry, within the table's size
};
void AddUnsignedPayload(const std::filesystem::path& in, const std::filesystem::path& out, UnsignedPayload where);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A unique folder under the system's temporary folder, removed with its contents on destruction.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A trusted test root (named by VESK_TRUSTED_CERTS while a test runs), an untrusted root with the
// same name, copies of the unsigned PE32 and PE32+ fixtures, and signers and signed files made on
// demand, all in one temporary folder.
class SigningWorld {
 public:
  SigningWorld();
  std::filesystem::path Path(const std::string& name) const { return folder.path() / name; }
  // The certificate called name, issued on first use.
  const TestCertificate& Leaf(const std::string& name, const CertificateRequest& request, const TestCertificate& issuer);
  // input signed by signer into the file called name; the empty path when signing failed.
  std::filesystem::path Signed(const std::string& name, const std::filesystem::path& input,
                               const TestCertificate& signer, const std::string& hash = "sha256",
                               const std::vector<const TestCertificate*>& extra = {});

  TemporaryFolder folder{"vesk-signing"};
  TestCertificate root, untrustedRoot;
  std::filesystem::path bundle;  // the PEM bundle holding root
  std::filesystem::path pe32, pe32Plus;

 private:
  std::map<std::string, TestCertificate> leaves_;
};

}  // namespace testsupport
