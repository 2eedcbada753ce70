#pragma once
// The Authenticode content of a signature: SpcIndirectDataContent, which names the signed file's
// image digest and its algorithm.
#include <array>
#include <cstdint>
#include <span>

namespace platform {

// 1.3.6.1.4.1.311.2.1.4, the content type of that content, encoded without tag and length.
inline constexpr std::array<uint8_t, 10> kSpcIndirectDataOid = {0x2B, 0x06, 0x01, 0x04, 0x01,
                                                                0x82, 0x37, 0x02, 0x01, 0x04};

struct SpcIndirectData {
  std::span<const uint8_t> signedBytes;      // the value octets of the content, which the signature covers
  std::span<const uint8_t> digestAlgorithm;  // the algorithm's OBJECT IDENTIFIER, encoded
  std::span<const uint8_t> digest;
};

// Reads the DER of the content, one SpcIndirectDataContent; the spans point into it. False when it
// is not the indirect data of a PE image.
bool ReadSpcIndirectData(std::span<const uint8_t> content, SpcIndirectData& data);

}  // namespace platform
