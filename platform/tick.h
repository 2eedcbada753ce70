#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since an unspecified start (monotonic), wrapping like the Windows tick count.
uint32_t GetTickCount();

// Suspends the calling thread.
void Sleep(uint32_t milliseconds);

}  // namespace platform
