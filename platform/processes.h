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
  // True when the process runs as the user this one runs as; only such processes are ours to end.
  bool ofThisUser = false;
};

// Every process visible to this one, in no particular order.
std::vector<ProcessEntry> SnapshotProcesses();

// Ends the process at once, without giving it a chance to clean up. True when it was told to end.
// A process of another user is never ended (false), even when this one may.
bool TerminateProcess(uint32_t processId);

}  // namespace platform
