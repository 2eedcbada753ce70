#pragma once
// The 64-bit tick count that the C++ runtime's thread library (winpthreads) imports from kernel32
// for its timed waits: a call of Vista and later, which would keep the program from starting on XP.
// tick.cpp gives the program that import itself, so that the linker takes it before kernel32's:
// kernel32's GetTickCount64 where the system has it, the performance counter's milliseconds on XP.
// For win32 sources only.
#include <cstdint>

namespace platform {

// Milliseconds of `count` ticks of a counter that ticks `frequency` times a second (not 0, below
// 10^16), without the overflow of count * 1000.
uint64_t MillisecondsOfCount(uint64_t count, uint64_t frequency);

// XP's 64-bit tick count: the performance counter in milliseconds, monotonic; 0 when the system has
// no performance counter.
uint64_t PerformanceCounterMilliseconds();

}  // namespace platform
