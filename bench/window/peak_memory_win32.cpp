#include "bench/window/upgrader_window.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// The process memory counters need <windows.h> first.
#include <psapi.h>

namespace windowbench {

// The peak working set is the resident memory's high-water mark (under Wine, the process's VmHWM).
long PeakMemoryKb() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace windowbench
