#pragma once
// DES (FIPS 46-3) in ECB mode, the cipher of the published manifest. Linux: OpenSSL's legacy
// provider; Windows: CryptoAPI or a portable form.
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr size_t kDesBlockSize = 8;
inline constexpr size_t kDesKeySize = 8;

using DesKey = std::array<uint8_t, kDesKeySize>;

enum class DesDirection { kEncipher, kDecipher };

// Runs every 8-byte block of in[0, length) through DES on its own, with no padding. The key bits
// are taken most significant bit first and its parity bits are ignored. False when length is not
// a multiple of kDesBlockSize or the cipher is not available; out then holds no result.
bool DesEcb(DesDirection direction, const DesKey& key, const uint8_t* in, size_t length, uint8_t* out);

}  // namespace platform
