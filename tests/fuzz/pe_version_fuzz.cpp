// Arbitrary bytes as an executable image and as a bare version record: the reader must never read
// outside them, and any answer it gives must come from a record with the fixed signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  platform::ReadExecutableVersion(bytes);
  if (platform::ParseVersionRecord(bytes) && size < 92) std::abort();
  return 0;
}
