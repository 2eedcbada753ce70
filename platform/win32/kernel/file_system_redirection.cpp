#include "platform/file_system_redirection.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Ours, but built on <windows.h>.
#include "platform/win32/kernel/run_time_call.h"

namespace platform {
namespace {

using DisableCall = BOOL(WINAPI*)(PVOID*);
using RevertCall = BOOL(WINAPI*)(PVOID);

}  // namespace

FileSystemRedirectionOff::FileSystemRedirectionOff() {
  // Only a WOW64 process has the redirection; the call fails in any other and changes nothing.
  const auto disable = RunTimeCall<DisableCall>(L"kernel32", "Wow64DisableWow64FsRedirection");
  turnedOff_ = disable && disable(&previous_);
}

FileSystemRedirectionOff::~FileSystemRedirectionOff() {
  if (!turnedOff_) return;
  const auto revert = RunTimeCall<RevertCall>(L"kernel32", "Wow64RevertWow64FsRedirection");
  if (revert) revert(previous_);
}

}  // namespace platform
