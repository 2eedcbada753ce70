/*
 * Makes throwaway certificates with OpenSSL, signs executables by running osslsigncode, and
 * rewrites the certificate tables of signed files. IssueCertificate keeps each key pair in memory
 * and also as PEM files, and SignExecutable passes those files to the tool by path. Edits take one
 * route: SplitAtCertificateTable separates the image from the signature's DER, the caller changes
 * or surrounds the DER, and WriteWithCertificateTable joins the parts again. SigningWorld keeps
 * all of this in one temporary folder. Most failed steps throw through Require, but a failed
 * signing run is reported by return value so that tests can examine it.
 */
#include "tests/support/signing_fixtures.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/subprocess.h"

namespace testsupport {

// Owns both OpenSSL objects. The free functions accept null, so a half-built certificate is
// released correctly when a step of IssueCertificate throws.
struct TestCertificate::Keys {
  X509* certificate = nullptr;
  EVP_PKEY* key = nullptr;
  ~Keys() {
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

// These members are defaulted here because unique_ptr needs the complete Keys type to delete it;
// defaulted in the header they would not compile for other users of the class.
TestCertificate::TestCertificate() = default;
TestCertificate::~TestCertificate() = default;
TestCertificate::TestCertificate(TestCertificate&&) noexcept = default;
TestCertificate& TestCertificate::operator=(TestCertificate&&) noexcept = default;
// The pointer is borrowed and must not be freed. The certificate must have been issued: keys is
// null in a default-constructed or moved-from object.
EVP_PKEY* TestCertificate::privateKey() const { return keys->key; }

namespace {

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// Builds the extension from OpenSSL's configuration syntax. The context names subject and issuer
// because "hash" is computed from the subject's public key and "keyid" is copied from the issuer's
// certificate.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate IssueCertificate(const std::filesystem::path& folder, const std::string& name,
                                 const CertificateRequest& request, const TestCertificate* issuer) {
  TestCertificate result;
  result.keys = std::make_unique<TestCertificate::Keys>();
  auto& keys = *result.keys;
  keys.key = request.rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
  keys.certificate = X509_new();
  Require(keys.key && keys.certificate, "allocation");
  X509* certificate = keys.certificate;
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate, 2);
  unsigned char serial[16];
  Require(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // With the top bit clear the serial encodes in at most 16 bytes; a first byte of 0xFF becomes
  // 0x7F, where otherwise DER would put a zero byte in front to keep the number positive.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
  BN_free(number);
  // Offsets are seconds from now: the default -1 day gives -86400, so the certificate is already
  // valid. A negative validToDays makes an expired one.
  X509_gmtime_adj(X509_getm_notBefore(certificate), long{request.validFromDays} * 86400);
  X509_gmtime_adj(X509_getm_notAfter(certificate), long{request.validToDays} * 86400);
  X509_NAME* subject = X509_get_subject_name(certificate);
  for (const auto& [field, value] : request.subject) {
    // Location -1 with set 0 appends each attribute as its own name component, which keeps the
    // order of the request.
    Require(X509_NAME_add_entry_by_txt(subject, field.c_str(), MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0) == 1,
            "subject");
  }
  // Without an issuer the certificate stands in as its own, so name, key identifier and signature
  // all come from itself.
  X509* issuerCertificate = issuer ? issuer->keys->certificate : certificate;
  EVP_PKEY* issuerKey = issuer ? issuer->keys->key : keys.key;
  Require(X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate)) == 1, "issuer");
  Require(X509_set_pubkey(certificate, keys.key) == 1, "key");
  // The order matters. The public key must be set before its hash is taken, and a self-signed
  // certificate needs its subject key identifier in place before the authority key identifier can
  // copy it.
  AddExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
  AddExtension(certificate, issuerCertificate, NID_authority_key_identifier, "keyid:always");
  AddExtension(certificate, issuerCertificate, NID_basic_constraints,
               request.authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  const std::string usualKeyUsage = request.authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature";
  AddExtension(certificate, issuerCertificate, NID_key_usage,
               request.keyUsage.empty() ? usualKeyUsage : request.keyUsage);
  if (!request.extendedKeyUsage.empty()) {
    AddExtension(certificate, issuerCertificate, NID_ext_key_usage, request.extendedKeyUsage);
  }
  if (!request.subjectAltName.empty()) {
    AddExtension(certificate, issuerCertificate, NID_subject_alt_name, request.subjectAltName);
  }
  // Signing comes last because the signature covers every field set above. X509_sign returns the
  // signature's size, hence the test for more than zero.
  Require(X509_sign(certificate, issuerKey, EVP_sha256()) > 0, "signing");

  result.certificatePath = folder / (name + ".pem");
  result.keyPath = folder / (name + ".key");
  FILE* out = std::fopen(result.certificatePath.c_str(), "w");
  Require(out && PEM_write_X509(out, certificate) == 1, "writing the certificate");
  std::fclose(out);
  out = std::fopen(result.keyPath.c_str(), "w");
  // No cipher is given, so the key is stored unencrypted and osslsigncode can read it without a
  // password.
  Require(out && PEM_write_PrivateKey(out, keys.key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing the key");
  std::fclose(out);
  return result;
}

std::vector<uint8_t> CertificateDer(const TestCertificate& certificate) {
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself, which is why it is released with
  // OPENSSL_free.
  const int size = i2d_X509(certificate.keys->certificate, &der);
  Require(size > 0, "encoding the certificate");
  std::vector<uint8_t> bytes(der, der + size);
  OPENSSL_free(der);
  return bytes;
}

void WriteBundle(const std::filesystem::path& path, const std::vector<const TestCertificate*>& certificates) {
  std::ofstream out(path, std::ios::binary);
  for (const TestCertificate* c : certificates) {
    std::ifstream in(c->certificatePath, std::ios::binary);
    out << in.rdbuf();
  }
}

// The input must be a different file from out, since out is deleted before the tool runs. With
// extra certificates, a chain file with the signer first is left beside out.
bool SignExecutable(const std::filesystem::path& in, const std::filesystem::path& out, const TestCertificate& signer,
                    const std::string& hash, const std::vector<const TestCertificate*>& extraCertificates) {
  std::filesystem::path certificates = signer.certificatePath;
  if (!extraCertificates.empty()) {
    certificates = out.string() + ".chain.pem";
    std::vector<const TestCertificate*> all = {&signer};
    all.insert(all.end(), extraCertificates.begin(), extraCertificates.end());
    WriteBundle(certificates, all);
  }
  // A file left from an earlier run would otherwise satisfy the existence check below.
  std::filesystem::remove(out);
  const auto [status, output] = RunAndCapture({"osslsigncode", "sign", "-certs", certificates.string(), "-key",
                                               signer.keyPath.string(), "-h", hash, "-in", in.string(), "-out",
                                               out.string()});
  return status == 0 && std::filesystem::exists(out);
}

bool OsslsigncodeVerifies(const std::filesystem::path& file, const TestCertificate& root) {
  const auto [status, output] =
      RunAndCapture({"osslsigncode", "verify", "-CAfile", root.certificatePath.string(), "-in", file.string()});
  return status == 0;
}

namespace {

// Reads four little-endian bytes: 04 01 00 00 gives 0x104. The at() calls make a truncated file
// throw std::out_of_range.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | bytes.at(at + 3) << 24);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// The offset of the certificate table's data-directory entry in a PE32 or PE32+ image.
size_t CertificateDirectory(const std::vector<uint8_t>& bytes) {
  // The dword at 0x3C is the PE header's offset; 24 skips the 4-byte signature and the 20-byte
  // file header.
  const size_t optional = Le32(bytes, 0x3C) + 24;
  const bool pe32Plus = bytes.at(optional) == 0x0B && bytes.at(optional + 1) == 0x02;
  // The data directories start 96 or 112 bytes into the optional header, and the certificate table
  // is entry 4 of 8 bytes each. With the PE header at 0x80, the optional header is at 152 and the
  // entry at 280 for PE32 or 296 for PE32+.
  return optional + (pe32Plus ? 112 : 96) + 4 * 8;
}

}  // namespace

// Reads the first table entry only and drops whatever follows it. Unlike other directories, this
// one holds a file offset, so it indexes the bytes directly. An unsigned file has offset 0 and
// throws.
SignedParts SplitAtCertificateTable(const std::filesystem::path& signedFile) {
  std::vector<uint8_t> bytes = ReadFileBytes(signedFile);
  const size_t table = Le32(bytes, CertificateDirectory(bytes));
  const size_t length = Le32(bytes, table);
  Require(table > 0 && length > 8 && table + length <= bytes.size(), "finding the certificate table");
  const unsigned char* begin = &bytes.at(table + 8);
  const unsigned char* cursor = begin;
  // Decoding serves to measure: d2i_PKCS7 moves cursor just past the DER, so padding or appended
  // bytes stay out of the signature.
  PKCS7* pkcs7 = d2i_PKCS7(nullptr, &cursor, static_cast<long>(length - 8));
  Require(pkcs7 != nullptr, "decoding the signature");
  PKCS7_free(pkcs7);
  SignedParts parts;
  parts.signature.assign(begin, cursor);
  bytes.resize(table);
  parts.image = std::move(bytes);
  return parts;
}

// The length is written as given and not compared with content, so the caller must include the 8
// header bytes and any padding.
std::vector<uint8_t> CertificateEntry(uint32_t length, uint16_t type, const std::vector<uint8_t>& content) {
  std::vector<uint8_t> entry(8);
  Put32(entry, 0, length);
  entry[5] = 0x02;  // revision 2.0
  entry[6] = static_cast<uint8_t>(type);
  entry[7] = static_cast<uint8_t>(type >> 8);
  entry.insert(entry.end(), content.begin(), content.end());
  return entry;
}

std::vector<uint8_t> PaddedSignatureEntry(const std::vector<uint8_t>& signature) {
  std::vector<uint8_t> content = signature;
  // Rounds header plus content up to a multiple of eight, then takes the header off again. 1001
  // bytes become 1008, for an entry of 1016; 1000 bytes stay as they are.
  content.resize((content.size() + 8 + 7) / 8 * 8 - 8, 0);
  return CertificateEntry(static_cast<uint32_t>(content.size() + 8), kWinCertTypePkcsSignedData, content);
}

// The table's offset is the image's size, so image must end exactly where the table begins, as
// SplitAtCertificateTable leaves it. Authenticode's file digest leaves out this directory entry
// and the table, so rewriting them does not change the digest.
void WriteWithCertificateTable(const std::vector<uint8_t>& image, const std::vector<uint8_t>& table,
                               const std::filesystem::path& out) {
  std::vector<uint8_t> bytes = image;
  const size_t directory = CertificateDirectory(bytes);
  Put32(bytes, directory, static_cast<uint32_t>(image.size()));
  Put32(bytes, directory + 4, static_cast<uint32_t>(table.size()));
  bytes.insert(bytes.end(), table.begin(), table.end());
  WriteFileBytes(out, bytes);
}

void AddUnsignedPayload(const std::filesystem::path& in, const std::filesystem::path& out, UnsignedPayload where) {
  const SignedParts parts = SplitAtCertificateTable(in);
  // Eight-byte aligned and no padding: it could pass for nothing but what it is.
  std::vector<uint8_t> payload(96);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(0x41 + i % 26);
  const std::vector<uint8_t> signatureEntry = PaddedSignatureEntry(parts.signature);
  // 104 is already a multiple of eight, so the entry needs no padding.
  const std::vector<uint8_t> payloadEntry = CertificateEntry(8 + 96, kWinCertTypeX509, payload);
  std::vector<uint8_t> table;
  switch (where) {
    case UnsignedPayload::kInsideTheEntry: {
      std::vector<uint8_t> content = parts.signature;
      content.insert(content.end(), payload.begin(), payload.end());
      // Padding is worked out over both parts: a 1001-byte signature plus 96 gives 1097, padded to
      // 1104, and an entry length of 1112.
      table = PaddedSignatureEntry(content);
      break;
    }
    case UnsignedPayload::kEntryAfter:
      table = signatureEntry;
      table.insert(table.end(), payloadEntry.begin(), payloadEntry.end());
      break;
    // The result cannot go back through SplitAtCertificateTable, which would try to decode the
    // payload as the signature.
    case UnsignedPayload::kEntryBefore:
      table = payloadEntry;
      table.insert(table.end(), signatureEntry.begin(), signatureEntry.end());
      break;
    // Only the directory's size covers the payload here: a signature entry of 1016 bytes keeps
    // that length while the table becomes 1112.
    case UnsignedPayload::kRawAfter:
      table = signatureEntry;
      table.insert(table.end(), payload.begin(), payload.end());
      break;
  }
  WriteWithCertificateTable(parts.image, table, out);
}

// The callback borrows the decoded signature and must neither free nor keep it. The input is read
// completely before writing, so in and out may be the same file.
void EditSignature(const std::filesystem::path& in, const std::filesystem::path& out,
                   const std::function<void(PKCS7*)>& edit) {
  const SignedParts parts = SplitAtCertificateTable(in);
  const unsigned char* cursor = parts.signature.data();
  PKCS7* pkcs7 = d2i_PKCS7(nullptr, &cursor, static_cast<long>(parts.signature.size()));
  Require(pkcs7 != nullptr, "decoding the signature");
  edit(pkcs7);
  unsigned char* der = nullptr;
  const int size = i2d_PKCS7(pkcs7, &der);
  PKCS7_free(pkcs7);
  Require(size > 0, "encoding the signature");
  const std::vector<uint8_t> signature(der, der + size);
  OPENSSL_free(der);
  WriteWithCertificateTable(parts.image, PaddedSignatureEntry(signature), out);
}

// A file that cannot be opened gives an empty vector, on which the parsing functions above then
// throw.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  Require(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which would end the program from a
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

SigningWorld::SigningWorld() {
  // The empty third value replaces the default "codeSigning", so the roots carry no extended key
  // usage. Both share a subject but have different keys, so only the key tells them apart, and
  // their file names differ to keep both on disk.
  root = IssueCertificate(folder.path(), "root", {{{"CN", "Vesk Test Root"}}, true, ""}, nullptr);
  untrustedRoot = IssueCertificate(folder.path(), "untrusted-root", {{{"CN", "Vesk Test Root"}}, true, ""}, nullptr);
  bundle = Path("trusted.pem");
  WriteBundle(bundle, {&root});
  pe32 = Path("plain32.exe");
  pe32Plus = Path("plain64.exe");
  std::filesystem::copy_file(VESK_PE_FIXTURES "/version32.exe", pe32);
  std::filesystem::copy_file(VESK_PE_FIXTURES "/version64.exe", pe32Plus);
}

// The name alone is the key: a repeated name returns the first certificate and ignores the new
// request and issuer. It is also the file name, so "root" and "untrusted-root" would overwrite the
// roots' files. References stay valid as more leaves are added, because map nodes do not move.
const TestCertificate& SigningWorld::Leaf(const std::string& name, const CertificateRequest& request,
                                          const TestCertificate& issuer) {
  auto [it, added] = leaves_.try_emplace(name);
  if (added) it->second = IssueCertificate(folder.path(), name, request, &issuer);
  return it->second;
}

// Reusing a name replaces the earlier file, so paths returned before then point to the new
// contents.
std::filesystem::path SigningWorld::Signed(const std::string& name, const std::filesystem::path& input,
                                           const TestCertificate& signer, const std::string& hash,
                                           const std::vector<const TestCertificate*>& extra) {
  const std::filesystem::path out = Path(name);
  return SignExecutable(input, out, signer, hash, extra) ? out : std::filesystem::path();
}

}  // namespace testsupport
