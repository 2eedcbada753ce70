#include "platform/tick.h"

#include "platform/win32/kernel/tick_count_64.h"

// Last, so that its macros never meet the names of our headers.
#include "platform/win32/kernel/run_time_call.h"

namespace {

using TickCount64Call = ULONGLONG(WINAPI*)();

ULONGLONG WINAPI ResolveTickCount64();

}  // namespace

// The slot of the program's import of kernel32's GetTickCount64, under the import's own name; it
// starts at the resolver, which binds the slot on the first call as the loader binds an import.
extern "C" {
#if defined(__i386__)
TickCount64Call vesk_tick_count_64_import __asm__("__imp__GetTickCount64@0") = ResolveTickCount64;
#else
TickCount64Call vesk_tick_count_64_import __asm__("__imp_GetTickCount64") = ResolveTickCount64;
#endif
}

namespace {

ULONGLONG WINAPI PerformanceCounterTickCount64() { return platform::PerformanceCounterMilliseconds(); }

ULONGLONG WINAPI ResolveTickCount64() {
  TickCount64Call call = platform::RunTimeCall<TickCount64Call>(L"kernel32", "GetTickCount64");
  if (!call) call = PerformanceCounterTickCount64;
  // Threads that race here all store the same call; a pointer's store is whole on x86.
  __atomic_store_n(&vesk_tick_count_64_import, call, __ATOMIC_RELEASE);
  return call();
}

}  // namespace

namespace platform {

uint32_t GetTickCount() { return ::GetTickCount(); }

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint64_t MillisecondsOfCount(uint64_t count, uint64_t frequency) {
  return count / frequency * 1000 + count % frequency * 1000 / frequency;
}

uint64_t PerformanceCounterMilliseconds() {
  // XP answers both on every machine it runs on; the frequency is fixed while the system runs.
  LARGE_INTEGER frequency;
  LARGE_INTEGER count;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !QueryPerformanceCounter(&count)) return 0;
  return MillisecondsOfCount(static_cast<uint64_t>(count.QuadPart), static_cast<uint64_t>(frequency.QuadPart));
}

}  // namespace platform
