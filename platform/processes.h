#pragma once
// Snapshot and termination of the processes running on the machine.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
  uint32_t processId = 0;
  // The file name of the executable the process was started as, without folders ("vesk.exe").
  std::u16string exeFile;
};

// Every process visible to this one, in no particular order.
std::vector<ProcessEntry> SnapshotProcesses();

// Ends the process at once, without giving it a chance to clean up. True when it was told to end.
bool TerminateProcess(uint32_t processId);

}  // namespace platform
