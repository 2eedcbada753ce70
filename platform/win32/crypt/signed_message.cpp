/*
 * Loads a file's embedded signature into CryptoAPI handles and ties their release to the Impl
 * objects. Loading runs the portable layout and entry checks first and calls the system only when
 * both pass. The handles go straight into a new Impl, which reaches the caller only on success, so
 * each early return frees what was opened.
 */
#include "platform/win32/crypt/signed_message.h"

#include <string>

namespace platform {

// Closing with flag 0 keeps the store's memory while certificate contexts from it are still held,
// so a Certificate found in it may outlive the message.
SignedMessage::Impl::~Impl() {
  if (message != nullptr) CryptMsgClose(message);
  if (store != nullptr) CertCloseStore(store, 0);
}

Certificate::Impl::~Impl() {
  if (context != nullptr) CertFreeCertificateContext(context);
}

SignedMessage::SignedMessage() = default;
SignedMessage::~SignedMessage() = default;
SignedMessage::SignedMessage(SignedMessage&&) noexcept = default;
SignedMessage& SignedMessage::operator=(SignedMessage&&) noexcept = default;
// Moving in a new Impl destroys the previous one, which closes its handles.
void SignedMessage::reset(std::unique_ptr<Impl> impl) { impl_ = std::move(impl); }

Certificate::Certificate() = default;
Certificate::~Certificate() = default;
Certificate::Certificate(Certificate&&) noexcept = default;
Certificate& Certificate::operator=(Certificate&&) noexcept = default;
void Certificate::reset(std::unique_ptr<Impl> impl) { impl_ = std::move(impl); }

SignatureError LoadEmbeddedSignature(std::u16string_view path, const FileReader& file,
                                     std::unique_ptr<SignedMessage::Impl>& signature) {
  // The system reads the table on its own terms (it takes the first signature entry and looks no
  // further): only a table that holds just that entry is handed to it.
  PeSignatureLayout layout;
  if (const SignatureError error = ReadPeSignatureLayout(file, layout); error != SignatureError::kNone) return error;
  std::vector<uint8_t> der;
  // Only the verdict matters here: der is not passed on, as the system reads the file again by
  // name.
  if (const SignatureError error = ReadPkcs7Entry(file, layout, der); error != SignatureError::kNone) return error;
  auto loaded = std::make_unique<SignedMessage::Impl>();
  // The view need not end in a zero, which the call requires.
  const std::wstring name(path.begin(), path.end());
  DWORD encoding = 0, contentType = 0, formatType = 0;
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, name.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                        CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, &loaded->store,
                        &loaded->message, nullptr)) {
    return SignatureError::kMalformedSignature;
  }
  signature = std::move(loaded);
  return SignatureError::kNone;
}

bool MessageParameter(HCRYPTMSG message, DWORD parameter, DWORD index, std::vector<uint8_t>& bytes) {
  DWORD size = 0;
  if (!CryptMsgGetParam(message, parameter, index, nullptr, &size)) return false;
  bytes.resize(size);
  if (!CryptMsgGetParam(message, parameter, index, bytes.data(), &size)) return false;
  // The second call sets size to the bytes really written, which may be fewer than first
  // announced.
  bytes.resize(size);
  return true;
}

}  // namespace platform
