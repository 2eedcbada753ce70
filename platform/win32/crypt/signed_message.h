#pragma once
// The CryptoAPI objects behind the layer's opaque signature types, and the loading of a file's
// signature. Included by the Windows signature sources only, after our other headers: it brings
// in <windows.h>.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/authenticode.h"
#include "platform/file_reader.h"
#include "platform/portable/pe_signature_layout.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// CryptoAPI's declarations need <windows.h> first.
#include <wincrypt.h>

namespace platform {

inline constexpr DWORD kMessageEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

struct SignedMessage::Impl {
  ~Impl();
  HCERTSTORE store = nullptr;  // the certificates the signature carries
  HCRYPTMSG message = nullptr;
};

struct Certificate::Impl {
  ~Impl();
  PCCERT_CONTEXT context = nullptr;
};

// The signature of the file at path, which file holds open meanwhile so that the file read is the
// file checked: the portable checks of its certificate table first (one entry, the signature and
// its padding filling it), then CryptQueryObject's reading of the embedded PKCS#7 signed data.
SignatureError LoadEmbeddedSignature(std::u16string_view path, const FileReader& file,
                                     std::unique_ptr<SignedMessage::Impl>& signature);

// A parameter of the message that CryptMsgGetParam hands out as bytes (asked for its size first).
bool MessageParameter(HCRYPTMSG message, DWORD parameter, DWORD index, std::vector<uint8_t>& bytes);

}  // namespace platform
