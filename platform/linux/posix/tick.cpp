/*
 * Gives a millisecond tick that wraps after about 49.7 days, and a sleep.
 */
#include "platform/tick.h"

#include <time.h>

namespace platform {

uint32_t GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep leaves the remaining time in ts, so an interrupted sleep goes on with the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform
