#pragma once
// DES (FIPS 46-3) in ECB mode, the cipher of the published manifest: whole 8-byte blocks, each on
// its own, in either direction. A failure is a false result with no output, never an exception; any
// thread may call it.
//
// Windows: CryptoAPI (CryptAcquireContextW, CryptImportKey of a CALG_DES key, CryptSetKeyParam with
// KP_MODE CRYPT_MODE_ECB, CryptEncrypt and CryptDecrypt), in platform/win32/crypt/des_cipher.cpp.
// Linux: OpenSSL's DES-ECB from its legacy provider, in platform/linux/openssl/des_cipher.cpp.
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
