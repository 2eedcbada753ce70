/*
 * Converts between the manifest's plain text and its enciphered body. The zero bytes that fill the
 * last block stay in the deciphered text, so its reader must cut them off.
 */
#include "app/manifest/manifest_cipher.h"

#include <algorithm>

namespace {

using platform::DesDirection;
using platform::DesKey;
using platform::kDesBlockSize;

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }
uint8_t* Bytes(std::string& text) { return reinterpret_cast<uint8_t*>(text.data()); }

}  // namespace

DesKey ManifestDesKey(std::string_view keyText) {
  DesKey key{};
  std::copy_n(Bytes(keyText), std::min(keyText.size(), key.size()), key.begin());
  return key;
}

std::optional<std::string> DecipherManifestBody(std::string_view body, const DesKey& key) {
  std::string plain(body.size(), '\0');
  // For 21 bytes whole is 21 - 5 = 16; the last 5 bytes of plain keep their initial zeros.
  const size_t whole = body.size() - body.size() % kDesBlockSize;
  if (!platform::DesEcb(DesDirection::kDecipher, key, Bytes(body), whole, Bytes(plain))) return std::nullopt;
  return plain;
}

std::optional<std::string> EncipherManifestText(std::string_view plain, const DesKey& key) {
  std::string filled(plain);
  // Rounds up: 13 bytes become (13 + 7) / 8 * 8 = 16, while 16 stay 16.
  filled.resize((plain.size() + kDesBlockSize - 1) / kDesBlockSize * kDesBlockSize, '\0');
  std::string body(filled.size(), '\0');
  if (!platform::DesEcb(DesDirection::kEncipher, key, Bytes(filled), filled.size(), Bytes(body))) return std::nullopt;
  return body;
}
