#pragma once
// The signature objects behind the layer's opaque types, and the loading of a file's signature.
#include <span>
#include <string>

#include "platform/authenticode.h"
#include "platform/file_reader.h"
#include "platform/linux/openssl/openssl_handles.h"
#include "platform/portable/pe_signature_layout.h"

namespace platform {

struct SignedMessage::Impl {
  Pkcs7Handle pkcs7;
};

struct Certificate::Impl {
  X509Handle x509;
};

// Reads the file's first PKCS#7 entry and decodes it; it must be a SignedData object.
SignatureError LoadEmbeddedSignature(const FileReader& file, PeSignatureLayout& layout, Pkcs7Handle& pkcs7);

}  // namespace platform
