#pragma once
// Authenticode signatures embedded in Windows executables (PE32 and PE32+): the trust check of a
// signed file, and the queries that read its signer's certificate. Every call answers a
// SignatureError (kNone on success) and throws nothing; a file is read in pieces, whatever its
// size. The calls share no state: any thread may make them, each on objects of its own.
//
// Windows: WinVerifyTrust (WINTRUST_ACTION_GENERIC_VERIFY_V2, no revocation check), with the
// refusals that it does not make everywhere checked around it: the certificate table by
// platform/portable/pe_signature_layout.cpp, the content's digest algorithm, the one signer's
// attributes and signature (CryptMsgControl), and the signer's chain built again with
// CertGetCertificateChain with the code-signing usage asked for; trusted roots are those of the
// user's certificate stores. CryptQueryObject, CryptMsgGetParam (CMSG_ENCODED_SIGNER),
// CertFindCertificateInStore and CertGetNameStringW (CERT_NAME_SIMPLE_DISPLAY_TYPE) for the
// queries. In platform/win32/crypt/authenticode_verify.cpp, signature_queries.cpp and
// signed_message.cpp.
// Linux: our verifier on OpenSSL (image digest, PKCS#7 signer, chain to OpenSSL's default roots
// plus the PEM bundle named by the setting VESK_TRUSTED_CERTS, code-signing usage), in
// platform/linux/openssl/authenticode_verify.cpp, embedded_signature.cpp, signature_queries.cpp,
// signer_signature.cpp and spc_indirect_data.cpp, over platform/portable/pe_signature_layout.cpp,
// spc_indirect_data.cpp and der_reader.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Why a signature operation failed; printed in hexadecimal by callers that report failures.
enum class SignatureError : uint32_t {
  kNone = 0,
  kFileUnreadable = 0x1,         // the file cannot be opened or read
  kNotPortableExecutable = 0x2,  // no well-formed PE header
  kNoSignature = 0x3,            // no certificate table, or no PKCS#7 entry in it
  kMalformedSignature = 0x4,     // the entry is not a readable Authenticode SignedData
  kUnsupportedDigest = 0x5,      // the signed image digest uses an algorithm we do not accept
  kDigestMismatch = 0x6,         // the file's content differs from what was signed
  kBadSignature = 0x7,           // the signature does not verify with the signer's key
  kUntrustedChain = 0x8,         // the signer does not chain to a trusted root
  kNotForCodeSigning = 0x9,      // a certificate of the chain is not valid for code signing
  kNoSignerAtIndex = 0xA,
  kBufferTooSmall = 0xB,
  kOutOfMemory = 0xC,
  kCertificateNotFound = 0xD,    // no certificate of the signature matches the signer
  kNameNotFound = 0xE,           // the name has none of the attributes of a display name
};

// The PKCS#7 signed-data object embedded in a file, with the certificates it carries.
class SignedMessage {
 public:
  SignedMessage();
  ~SignedMessage();
  SignedMessage(SignedMessage&&) noexcept;
  SignedMessage& operator=(SignedMessage&&) noexcept;

  struct Impl;
  Impl* impl() const { return impl_.get(); }
  void reset(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

class Certificate {
 public:
  Certificate();
  ~Certificate();
  Certificate(Certificate&&) noexcept;
  Certificate& operator=(Certificate&&) noexcept;

  struct Impl;
  Impl* impl() const { return impl_.get(); }
  void reset(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// The trust check of a signed executable: the Authenticode digest of the file (the image without
// its checksum, its certificate-table entry and the table) must equal the signed digest, the
// signature must verify, and the signer must chain to a root the system trusts, with code-signing
// usage. Revocation is not checked.
SignatureError VerifyEmbeddedSignature(std::u16string_view path);

// Reads the signature embedded in the file without judging it.
SignatureError QueryEmbeddedSignature(std::u16string_view path, SignedMessage& message);

// The DER-encoded SignerInfo at index: its size first, then the bytes into a buffer of that size.
SignatureError GetSignerInfoSize(const SignedMessage& message, size_t index, size_t& size);
SignatureError GetSignerInfo(const SignedMessage& message, size_t index, std::span<uint8_t> buffer);

// The certificate of the message whose issuer and serial number are those of the signer info.
SignatureError FindSignerCertificate(const SignedMessage& message, std::span<const uint8_t> signerInfo,
                                     Certificate& certificate);

enum class NameOf { kSubject, kIssuer };

// The simple display name of the certificate's subject or issuer: the first common name, else the
// first organizational unit, organization or e-mail address attribute, in that order of preference.
SignatureError GetSimpleDisplayName(const Certificate& certificate, NameOf which, std::u16string& name);

}  // namespace platform
