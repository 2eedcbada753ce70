#include "platform/processes.h"

#include "platform/win32/kernel/kernel_handle.h"
#include "platform/win32/kernel/process_user.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Tool Help needs <windows.h> before it.
#include <tlhelp32.h>

namespace platform {

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (taken == INVALID_HANDLE_VALUE) return processes;
  const KernelHandle snapshot(taken);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    processes.push_back({entry.th32ProcessID, FromWide(entry.szExeFile), RunsAsThisUser(entry.th32ProcessID)});
  }
  return processes;
}

bool TerminateProcess(uint32_t processId) {
  if (processId == 0) return false;
  // The handle holds on to the process the id names now, so the owner checked is the owner of the
  // process ended, even should the id be given to another process meanwhile.
  const KernelHandle process(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && RunsAsThisUser(process.get()) && ::TerminateProcess(process.get(), 0) != FALSE;
}

}  // namespace platform
