#pragma once
// The signature of a PKCS#7 SignedData's one signer over its authenticated attributes, and the
// attributes' binding to the signed content.
#include <cstdint>
#include <span>

#include <openssl/pkcs7.h>

namespace platform {

// The certificate of the message's single signer (owned by pkcs7) when it is among the message's
// certificates, the signer's authenticated attributes name the content's type and carry the digest
// of signedBytes (the content's value octets), and its signature over those attributes verifies
// with that certificate; null otherwise.
X509* VerifiedSigner(const PKCS7& pkcs7, std::span<const uint8_t> signedBytes);

}  // namespace platform
