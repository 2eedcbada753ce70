/*
 * Gives the opaque signature types their special members and decodes a file's embedded PKCS#7
 * signature. Loading finds the layout first, since the entry is read by it.
 */
#include "platform/linux/openssl/embedded_signature.h"

#include <openssl/err.h>

#include <vector>

namespace platform {

// Defaulted here, where Impl is a complete type, because destroying a unique_ptr to it needs the
// full definition.
SignedMessage::SignedMessage() = default;
SignedMessage::~SignedMessage() = default;
SignedMessage::SignedMessage(SignedMessage&&) noexcept = default;
SignedMessage& SignedMessage::operator=(SignedMessage&&) noexcept = default;
void SignedMessage::reset(std::unique_ptr<Impl> impl) { impl_ = std::move(impl); }

Certificate::Certificate() = default;
Certificate::~Certificate() = default;
Certificate::Certificate(Certificate&&) noexcept = default;
Certificate& Certificate::operator=(Certificate&&) noexcept = default;
void Certificate::reset(std::unique_ptr<Impl> impl) { impl_ = std::move(impl); }

SignatureError LoadEmbeddedSignature(const FileReader& file, PeSignatureLayout& layout, Pkcs7Handle& pkcs7) {
  if (const SignatureError error = ReadPeSignatureLayout(file, layout); error != SignatureError::kNone) return error;
  std::vector<uint8_t> der;
  if (const SignatureError error = ReadPkcs7Entry(file, layout, der); error != SignatureError::kNone) return error;
  const unsigned char* cursor = der.data();
  pkcs7.reset(d2i_PKCS7(nullptr, &cursor, static_cast<long>(der.size())));
  ERR_clear_error();
  // The type is checked before d.sign is touched, because d is a union. On failure the handle is
  // emptied, so no other kind of message reaches the caller.
  if (!pkcs7 || !PKCS7_type_is_signed(pkcs7.get()) || pkcs7->d.sign == nullptr) {
    pkcs7.reset();
    return SignatureError::kMalformedSignature;
  }
  return SignatureError::kNone;
}

}  // namespace platform
