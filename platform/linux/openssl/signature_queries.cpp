// Reading a signature's signer and the names of its certificate.
#include <openssl/err.h>

#include <array>

#include "platform/linux/openssl/embedded_signature.h"
#include "platform/strings.h"

namespace platform {
namespace {

// The signer returned still belongs to the message and must not be freed. The index is compared as
// size_t before it is narrowed to int, so a huge index gives null instead of wrapping.
PKCS7_SIGNER_INFO* SignerAt(const SignedMessage& message, size_t index) {
  if (message.impl() == nullptr) return nullptr;
  STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(message.impl()->pkcs7.get());
  if (signers == nullptr || index >= static_cast<size_t>(sk_PKCS7_SIGNER_INFO_num(signers))) return nullptr;
  return sk_PKCS7_SIGNER_INFO_value(signers, static_cast<int>(index));
}

}  // namespace

// Only decodes the signature: the image digest, signer and chain are left to
// VerifyEmbeddedSignature. The message is replaced on success alone, so a failure leaves its
// earlier content in place.
SignatureError QueryEmbeddedSignature(std::u16string_view path, SignedMessage& message) {
  FileReader file;
  if (!file.Open(path)) return SignatureError::kFileUnreadable;
  PeSignatureLayout layout;
  auto impl = std::make_unique<SignedMessage::Impl>();
  if (const SignatureError error = LoadEmbeddedSignature(file, layout, impl->pkcs7); error != SignatureError::kNone) {
    return error;
  }
  message.reset(std::move(impl));
  return SignatureError::kNone;
}

SignatureError GetSignerInfoSize(const SignedMessage& message, size_t index, size_t& size) {
  PKCS7_SIGNER_INFO* signer = SignerAt(message, index);
  if (signer == nullptr) return SignatureError::kNoSignerAtIndex;
  // With a null output i2d writes nothing and only returns the length of the DER encoding.
  const int length = i2d_PKCS7_SIGNER_INFO(signer, nullptr);
  if (length <= 0) {
    ERR_clear_error();
    return SignatureError::kMalformedSignature;
  }
  size = static_cast<size_t>(length);
  return SignatureError::kNone;
}

// Encodes the signer as DER into the caller's buffer, which GetSignerInfoSize tells how large to
// make. A larger buffer is accepted, and only its first size bytes are written.
SignatureError GetSignerInfo(const SignedMessage& message, size_t index, std::span<uint8_t> buffer) {
  size_t size = 0;
  if (const SignatureError error = GetSignerInfoSize(message, index, size); error != SignatureError::kNone) return error;
  if (buffer.size() < size) return SignatureError::kBufferTooSmall;
  // i2d moves the pointer it is given past the bytes written, so it gets a copy.
  unsigned char* cursor = buffer.data();
  if (i2d_PKCS7_SIGNER_INFO(SignerAt(message, index), &cursor) != static_cast<int>(size)) {
    ERR_clear_error();
    return SignatureError::kMalformedSignature;
  }
  return SignatureError::kNone;
}

// Takes the DER bytes that GetSignerInfo produces and looks among the message's own certificates
// for the one with the same issuer and serial number.
SignatureError FindSignerCertificate(const SignedMessage& message, std::span<const uint8_t> signerInfo,
                                     Certificate& certificate) {
  if (message.impl() == nullptr) return SignatureError::kCertificateNotFound;
  const unsigned char* cursor = signerInfo.data();
  const Pkcs7SignerInfoHandle signer(d2i_PKCS7_SIGNER_INFO(nullptr, &cursor, static_cast<long>(signerInfo.size())));
  ERR_clear_error();
  if (!signer || signer->issuer_and_serial == nullptr) return SignatureError::kMalformedSignature;
  // LoadEmbeddedSignature accepts only messages whose d.sign is set, so a message filled by
  // QueryEmbeddedSignature can be followed here without another check.
  STACK_OF(X509)* certificates = message.impl()->pkcs7->d.sign->cert;
  X509* found = certificates == nullptr ? nullptr
                                        : X509_find_by_issuer_and_serial(certificates, signer->issuer_and_serial->issuer,
                                                                         signer->issuer_and_serial->serial);
  // The certificate found belongs to the message. The extra reference is what the new handle
  // releases, so the Certificate stays usable after the message is gone.
  if (found == nullptr || X509_up_ref(found) != 1) return SignatureError::kCertificateNotFound;
  auto impl = std::make_unique<Certificate::Impl>();
  impl->x509.reset(found);
  certificate.reset(std::move(impl));
  return SignatureError::kNone;
}

SignatureError GetSimpleDisplayName(const Certificate& certificate, NameOf which, std::u16string& name) {
  if (certificate.impl() == nullptr) return SignatureError::kCertificateNotFound;
  X509* x509 = certificate.impl()->x509.get();
  const X509_NAME* subject = which == NameOf::kSubject ? X509_get_subject_name(x509) : X509_get_issuer_name(x509);
  // The order is the preference: a name without a common name but with both a unit and an
  // organization yields the unit.
  constexpr std::array<int, 4> kPreference = {NID_commonName, NID_organizationalUnitName, NID_organizationName,
                                              NID_pkcs9_emailAddress};
  for (const int nid : kPreference) {
    // Starting at -1 searches from the first entry, so the first of several equal attributes is
    // used.
    const int index = X509_NAME_get_index_by_NID(subject, nid, -1);
    if (index < 0) continue;
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length < 0) {
      ERR_clear_error();
      continue;  // an attribute that does not decode is passed over like a missing one
    }
    // The decoded length is passed along, so the conversion does not depend on a terminator. The
    // buffer was allocated by OpenSSL and is freed once the name is copied.
    name = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length)));
    OPENSSL_free(utf8);
    return SignatureError::kNone;
  }
  return SignatureError::kNameNotFound;
}

}  // namespace platform
