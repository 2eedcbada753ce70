#pragma once
// The published form of the manifest: its plain text (led by a byte-order mark), filled up with zero
// bytes to a whole number of DES blocks and enciphered in ECB mode with the manifest key.
#include <optional>
#include <string>
#include <string_view>

#include "platform/des_cipher.h"

// The DES key of a key text: its first 8 bytes, zero-filled when the text is shorter.
platform::DesKey ManifestDesKey(std::string_view keyText);

// Deciphers every complete block of a body; the bytes of a trailing incomplete block, which has no
// plaintext, become zero bytes. nullopt when the cipher is unavailable.
std::optional<std::string> DecipherManifestBody(std::string_view body, const platform::DesKey& key);

// The body the server publishes for a plain text. nullopt when the cipher is unavailable.
std::optional<std::string> EncipherManifestText(std::string_view plain, const platform::DesKey& key);
