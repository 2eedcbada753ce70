/*
 * Reads the process's resident high-water mark from the VmHWM line of /proc/self/status, and gives
 * 0 when the file or the line is absent.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/window/upgrader_window.h"

namespace windowbench {

long PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The offset 6 is the length of "VmHWM:"; atol then skips the blanks and stops at the unit
    // after the digits.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace windowbench
