/*
 * Clears memory with explicit_bzero, which the compiler may not optimise away.
 */
#include "platform/wipe_memory.h"

#include <string.h>

namespace platform {

void WipeMemory(void* bytes, size_t length) {
  if (length > 0) explicit_bzero(bytes, length);
}

}  // namespace platform
