#include "platform/wipe_memory.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

void WipeMemory(void* bytes, size_t length) {
  if (length > 0) SecureZeroMemory(bytes, length);
}

}  // namespace platform
