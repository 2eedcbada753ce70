#pragma once
// Clearing of secrets (the manifest key and what was made from it) that the compiler may not drop
// as a dead store. For any thread.
//
// Windows: SecureZeroMemory, in platform/win32/kernel/wipe_memory.cpp.
// Linux: explicit_bzero, in platform/linux/posix/wipe_memory.cpp.
#include <cstddef>

namespace platform {

void WipeMemory(void* bytes, size_t length);

}  // namespace platform
