#include "platform/program_start.h"

#include <string>

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// COM's and the shell's headers need <windows.h> before them.
#include <objbase.h>
#include <shellapi.h>

namespace platform {
namespace {

// The shell's "open" of file: a program starts with the parameters as its command line, anything
// else (an address, a document) goes to its registered handler. No working folder is named, so the
// new process starts in this one's.
bool ShellOpen(std::u16string_view file, std::u16string_view parameters) {
  if (file.empty()) return false;
  // Handlers of the shell may be COM objects, which want a single-threaded apartment on the
  // calling thread; a thread that already has one keeps it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring wideFile = WideText(file);
  const std::wstring wideParameters = WideText(parameters);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No error dialog (a failure is an answer), and the start is complete when the call returns, so
  // that a process that ends right after it does not take the start with it.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wideFile.c_str();
  info.lpParameters = parameters.empty() ? nullptr : wideParameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool started = ShellExecuteExW(&info) != FALSE;
  if (SUCCEEDED(com)) CoUninitialize();
  return started;
}

}  // namespace

bool StartProgram(std::u16string_view file, std::u16string_view parameters) { return ShellOpen(file, parameters); }

bool OpenUrl(std::u16string_view url) { return ShellOpen(url, {}); }

}  // namespace platform
