#pragma once
// The version reader's view of an executable image, shared by the platforms' file readers: random
// access to its bytes, and the fixed version found in a PE version resource or in the ELF section
// of our own programs (platform/version_info.h).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/version_info.h"

namespace platform {

// Random access to the bytes of an image; a read outside it fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  virtual bool Read(uint64_t offset, void* out, size_t count) const = 0;

  template <typename T>
  bool Get(uint64_t offset, T* value) const {
    uint8_t bytes[sizeof(T)];
    if (!Read(offset, bytes, sizeof bytes)) return false;
    T v = 0;
    for (size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | bytes[i]);
    *value = v;
    return true;
  }
};

std::optional<FixedVersion> ReadImageVersion(const ByteSource& source);

}  // namespace platform
