#include "platform/win32/kernel/process_user.h"

#include <type_traits>
#include <vector>

#include "platform/win32/kernel/kernel_handle.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

static_assert(std::is_same_v<DWORD, unsigned long>, "a process id is a DWORD");

// The user a process runs as, read from its primary token; empty when it cannot be read.
std::vector<BYTE> ProcessUser(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const KernelHandle tokenOwner(token);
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

}  // namespace

bool RunsAsThisUser(void* process) { return SameUser(ProcessUser(process), ThisUser()); }

bool RunsAsThisUser(unsigned long processId) {
  const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && RunsAsThisUser(process.get());
}

}  // namespace platform
