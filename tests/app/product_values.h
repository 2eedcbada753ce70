#pragma once
// Values of the product's registry key as the platform's registry holds them, written and read past
// the upgrader's own key object, so that a test can store any type and see what was stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/product_key.h"
#include "platform/registry.h"

namespace apptest {

// Bytes of UTF-16LE code units as given, without a terminating zero of their own.
inline std::vector<uint8_t> Units(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// A value of any type, stored as it stands; the key is made when missing.
inline void StoreProductValue(std::u16string_view name, uint32_t type, const std::vector<uint8_t>& data) {
  platform::RegistryKeyHandle handle;
  ASSERT_EQ(platform::CreateRegistryKey(platform::RegistryRoot::kCurrentUser, kProductKeyPath, platform::kKeyAllAccess,
                                        &handle),
            platform::kErrorSuccess);
  ASSERT_EQ(platform::SetRegistryValue(handle, name, type, data), platform::kErrorSuccess);
}

// The stored value, or type kRegNone with no data when there is none.
inline platform::RegistryValue StoredProductValue(std::u16string_view name) {
  platform::RegistryKeyHandle handle;
  platform::RegistryValue value;
  if (platform::OpenRegistryKey(platform::RegistryRoot::kCurrentUser, kProductKeyPath, platform::kKeyRead, &handle) !=
          platform::kErrorSuccess ||
      platform::QueryRegistryValue(handle, name, &value) != platform::kErrorSuccess) {
    return {};
  }
  return value;
}

}  // namespace apptest
