#pragma once
// The Authenticode content of a signature: SpcIndirectDataContent, which names the signed file's
// image digest and its algorithm.
#include <cstdint>
#include <span>

#include <openssl/objects.h>
#include <openssl/pkcs7.h>

namespace platform {

struct SpcIndirectData {
  std::span<const uint8_t> signedBytes;      // the value octets of the content, which the signature covers
  std::span<const uint8_t> digestAlgorithm;  // the algorithm's OBJECT IDENTIFIER, encoded
  std::span<const uint8_t> digest;
};

// The spans point into pkcs7; false when the content is not the indirect data of a PE image.
bool ReadSpcIndirectData(const PKCS7& pkcs7, SpcIndirectData& data);

}  // namespace platform
