/*
 * Encodes text as UTF-16 little-endian bytes and ends it with a two-byte zero, so empty text gives
 * two bytes.
 */
#include "platform/registry.h"

namespace platform {

std::vector<uint8_t> RegistryTextData(std::u16string_view text) {
  std::vector<uint8_t> data;
  data.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

}  // namespace platform
