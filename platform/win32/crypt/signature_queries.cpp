// Reading a signature's signer and the names of its certificate with CryptoAPI.
#include <array>
#include <string>

#include "platform/win32/crypt/signed_message.h"

namespace platform {
namespace {

// Frees what CryptDecodeObjectEx allocated.
template <typename Value>
class Decoded {
 public:
  Decoded() = default;
  // LocalFree accepts null, so an object whose Decode failed or never ran needs no check here.
  ~Decoded() { LocalFree(value_); }
  // A copy would free the same block a second time.
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;

  // The system allocates the block and stores its address in value_, so call this once per object:
  // a second call would overwrite the pointer and leak the first block.
  bool Decode(LPCSTR type, std::span<const uint8_t> der) {
    DWORD size = 0;
    return CryptDecodeObjectEx(kMessageEncoding, type, der.data(), static_cast<DWORD>(der.size()),
                               CRYPT_DECODE_ALLOC_FLAG, nullptr, &value_, &size) != 0;
  }
  // Points to a decoded value only after Decode returned true, and only while this object lives.
  Value* get() const { return value_; }
  Value* operator->() const { return value_; }

 private:
  Value* value_ = nullptr;
};

// Answers false for a message that holds nothing, before its handle is touched.
bool SignerCount(const SignedMessage& message, DWORD& count) {
  DWORD size = sizeof count;
  return message.impl() != nullptr &&
         CryptMsgGetParam(message.impl()->message, CMSG_SIGNER_COUNT_PARAM, 0, &count, &size);
}

}  // namespace

SignatureError QueryEmbeddedSignature(std::u16string_view path, SignedMessage& message) {
  FileReader file;
  if (!file.Open(path)) return SignatureError::kFileUnreadable;
  std::unique_ptr<SignedMessage::Impl> loaded;
  if (const SignatureError error = LoadEmbeddedSignature(path, file, loaded); error != SignatureError::kNone) {
    return error;
  }
  // Reached only on success: after an error the caller's message keeps what it held.
  message.reset(std::move(loaded));
  return SignatureError::kNone;
}

SignatureError GetSignerInfoSize(const SignedMessage& message, size_t index, size_t& size) {
  DWORD count = 0;
  // With one signer only index 0 passes. Since index is below a DWORD count from here on, the
  // casts to DWORD below cannot truncate it.
  if (!SignerCount(message, count) || index >= count) return SignatureError::kNoSignerAtIndex;
  DWORD length = 0;
  // A null buffer makes the call report the length alone.
  if (!CryptMsgGetParam(message.impl()->message, CMSG_ENCODED_SIGNER, static_cast<DWORD>(index), nullptr, &length)) {
    return SignatureError::kMalformedSignature;
  }
  size = length;
  return SignatureError::kNone;
}

// Repeats the size query, so the index checks of GetSignerInfoSize hold here too. A larger buffer
// is accepted, but the length written is not reported: callers take it from GetSignerInfoSize.
SignatureError GetSignerInfo(const SignedMessage& message, size_t index, std::span<uint8_t> buffer) {
  size_t size = 0;
  if (const SignatureError error = GetSignerInfoSize(message, index, size); error != SignatureError::kNone)
    return error;
  if (buffer.size() < size) return SignatureError::kBufferTooSmall;
  DWORD length = static_cast<DWORD>(size);
  if (!CryptMsgGetParam(message.impl()->message, CMSG_ENCODED_SIGNER, static_cast<DWORD>(index), buffer.data(),
                        &length)) {
    return SignatureError::kMalformedSignature;
  }
  return SignatureError::kNone;
}

// Takes the encoded bytes that GetSignerInfo writes. The certificate is looked up only among those
// the message carries.
SignatureError FindSignerCertificate(const SignedMessage& message, std::span<const uint8_t> signerInfo,
                                     Certificate& certificate) {
  if (message.impl() == nullptr) return SignatureError::kCertificateNotFound;
  Decoded<CMSG_SIGNER_INFO> signer;
  if (!signer.Decode(PKCS7_SIGNER_INFO, signerInfo)) return SignatureError::kMalformedSignature;
  // CERT_FIND_SUBJECT_CERT compares just the issuer and serial number, so the other fields stay
  // zero. Both blobs still point into the block signer owns, which must outlive the search.
  CERT_INFO wanted{};
  wanted.Issuer = signer->Issuer;
  wanted.SerialNumber = signer->SerialNumber;
  PCCERT_CONTEXT found =
      CertFindCertificateInStore(message.impl()->store, kMessageEncoding, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
  if (found == nullptr) return SignatureError::kCertificateNotFound;
  auto impl = std::make_unique<Certificate::Impl>();
  // The found context is ours to free; from here Certificate::Impl does so.
  impl->context = found;
  certificate.reset(std::move(impl));
  return SignatureError::kNone;
}

SignatureError GetSimpleDisplayName(const Certificate& certificate, NameOf which, std::u16string& name) {
  if (certificate.impl() == nullptr) return SignatureError::kCertificateNotFound;
  PCCERT_CONTEXT context = certificate.impl()->context;
  const CERT_NAME_BLOB& blob = which == NameOf::kSubject ? context->pCertInfo->Subject : context->pCertInfo->Issuer;
  // The system's rule falls back to other attributes and to the alternative names where the name has
  // none of these four; ours answers no name then.
  Decoded<CERT_NAME_INFO> decoded;
  if (!decoded.Decode(X509_NAME, std::span<const uint8_t>(blob.pbData, blob.cbData))) {
    return SignatureError::kNameNotFound;
  }
  constexpr std::array<LPCSTR, 4> kDisplayAttributes = {szOID_COMMON_NAME, szOID_ORGANIZATIONAL_UNIT_NAME,
                                                        szOID_ORGANIZATION_NAME, szOID_RSA_emailAddr};
  bool any = false;
  for (LPCSTR attribute : kDisplayAttributes) {
    // Only the presence of one of the four counts here; which one supplies the text is left to
    // CertGetNameStringW.
    any = any || CertFindRDNAttr(attribute, decoded.get()) != nullptr;
  }
  if (!any) return SignatureError::kNameNotFound;
  const DWORD flags = which == NameOf::kIssuer ? CERT_NAME_ISSUER_FLAG : 0;
  // The length includes the terminating zero: "Acme" gives 5.
  const DWORD length = CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, nullptr, 0);
  if (length <= 1) return SignatureError::kNameNotFound;  // the terminating zero alone
  std::wstring text(length, L'\0');
  const DWORD written = CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, text.data(), length);
  if (written <= 1 || written > length) return SignatureError::kNameNotFound;
  // Drops the terminating zero: for "Acme" written is 5 and four characters are copied. Each
  // wchar_t is one UTF-16 unit on Windows, so none is cut.
  name.assign(text.begin(), text.begin() + (written - 1));
  return SignatureError::kNone;
}

}  // namespace platform
