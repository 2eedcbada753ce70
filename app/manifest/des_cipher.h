#pragma once
// DES (FIPS 46-3) in ECB mode, the cipher of the published manifest.
#include <array>
#include <cstddef>
#include <cstdint>

using DesKey = std::array<uint8_t, 8>;

enum class DesDirection { kEncipher, kDecipher };

// Runs every 8-byte block of in[0, length) through DES on its own. The key bits are taken most
// significant bit first and its parity bits are ignored. False when length is not a multiple of 8
// or the cipher is not available; out then holds no result.
bool DesEcb(DesDirection direction, const DesKey& key, const uint8_t* in, size_t length, uint8_t* out);
