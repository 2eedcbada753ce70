// Test program that stands for an installer started through the shell: appends one line to the
// file that the environment variable VESK_TEST_LAUNCHES names, in UTF-8: the program as its command
// line names it, then each argument, separated by blanks. The line is one write to the end of the
// file, so that installers started side by side each leave a whole line.
#include <string>

#include "platform/strings.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Needs <windows.h> before it.
#include <shellapi.h>

int main() {
  wchar_t logPath[MAX_PATH];
  const DWORD pathLength = GetEnvironmentVariableW(L"VESK_TEST_LAUNCHES", logPath, MAX_PATH);
  if (pathLength == 0 || pathLength >= MAX_PATH) return 2;

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 2;
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += " ";
    line += platform::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i]));
  }
  LocalFree(argv);
  line += "\n";

  const HANDLE file = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const bool wrote =
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
  return CloseHandle(file) && wrote ? 0 : 2;
}
