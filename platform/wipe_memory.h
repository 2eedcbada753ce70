#pragma once
// Clearing of secrets (the manifest key and what was made from it) that the compiler may not drop
// as a dead store. Linux: explicit_bzero; Windows: SecureZeroMemory.
#include <cstddef>

namespace platform {

void WipeMemory(void* bytes, size_t length);

}  // namespace platform
