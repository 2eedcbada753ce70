#include "platform/processes.h"

#include <memory>
#include <vector>

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Tool Help needs <windows.h> before it.
#include <tlhelp32.h>

namespace platform {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The user a process runs as, read from its primary token; empty when it cannot be read.
std::vector<BYTE> ProcessUser(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const Handle tokenOwner(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  return buffer;
}

bool SameUser(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  if (a.empty() || b.empty()) return false;
  return EqualSid(reinterpret_cast<const TOKEN_USER*>(a.data())->User.Sid,
                  reinterpret_cast<const TOKEN_USER*>(b.data())->User.Sid) != FALSE;
}

const std::vector<BYTE>& ThisUser() {
  static const std::vector<BYTE> user = ProcessUser(GetCurrentProcess());
  return user;
}

// A process whose token this one may not read (a service, another user's program) is not ours.
bool RunsAsThisUser(HANDLE process) { return SameUser(ProcessUser(process), ThisUser()); }

bool RunsAsThisUser(DWORD processId) {
  const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && RunsAsThisUser(process.get());
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (taken == INVALID_HANDLE_VALUE) return processes;
  const Handle snapshot(taken);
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
  const Handle process(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && RunsAsThisUser(process.get()) && ::TerminateProcess(process.get(), 0) != FALSE;
}

}  // namespace platform
