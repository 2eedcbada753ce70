#pragma once
// Snapshot and termination of the processes running on the machine. A snapshot is a list of plain
// records, true at the moment it was taken; the calls may run on any thread.
//
// Windows: Tool Help (CreateToolhelp32Snapshot, Process32FirstW, Process32NextW), the owner of a
// process through OpenProcessToken and GetTokenInformation (TokenUser), and OpenProcess with
// TerminateProcess.
// Linux: /proc, and pidfd_open with pidfd_send_signal (SIGKILL), in
// platform/linux/posix/processes.cpp.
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
