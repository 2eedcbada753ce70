// Test program started through the shell: writes what it was started with to the file that the
// environment variable VESK_TEST_RECORD names, in UTF-8: its current folder on the first line, then
// each argument in brackets on a line of its own. The record appears whole or not at all.
#include <windows.h>
// Needs <windows.h> before it.
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

int main() {
  wchar_t recordPath[MAX_PATH];
  const DWORD pathLength = GetEnvironmentVariableW(L"VESK_TEST_RECORD", recordPath, MAX_PATH);
  if (pathLength == 0 || pathLength >= MAX_PATH) return 2;
  wchar_t folder[MAX_PATH];
  const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, folder);
  if (folderLength == 0 || folderLength >= MAX_PATH) return 2;

  std::string record = Utf8(folder) + "\n";
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 2;
  for (int i = 1; i < argc; ++i) record += "[" + Utf8(argv[i]) + "]\n";
  LocalFree(argv);

  const std::wstring part = std::wstring(recordPath) + L".part";
  const HANDLE file =
      CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const bool wrote =
      WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) && written == record.size();
  if (!CloseHandle(file) || !wrote) return 2;
  return MoveFileExW(part.c_str(), recordPath, MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
}
