#pragma once
// The Windows tick count and the pause of a thread: milliseconds of a monotonic clock, wrapping at
// 2^32 as the tick count does. For any thread.
//
// Windows: GetTickCount and Sleep.
// Linux: clock_gettime(CLOCK_MONOTONIC) and nanosleep, in platform/linux/posix/tick.cpp.
#include <cstdint>

namespace platform {

// Milliseconds since an unspecified start (monotonic), wrapping like the Windows tick count.
uint32_t GetTickCount();

// Suspends the calling thread.
void Sleep(uint32_t milliseconds);

}  // namespace platform
