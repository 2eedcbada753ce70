// The installer that a test's upgrade downloads and starts: it writes the arguments it was started
// with, joined by spaces, as UTF-8 into "installer-ran.txt" beside itself. The text goes to another
// name first and is then renamed, so that a reader finds all of it or nothing.
#include <windows.h>

#include <string>

namespace {

bool WriteWhole(const std::wstring& path, const std::string& text) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                     written == text.size() && FlushFileBuffers(file);
  return CloseHandle(file) && wrote;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  std::wstring folder(self, length);
  folder.erase(folder.find_last_of(L'\\') + 1);
  std::wstring arguments;
  for (int i = 1; i < argc; ++i) arguments += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
  const std::wstring part = folder + L"installer-ran.part";
  if (!WriteWhole(part, Utf8(arguments))) return 1;
  return MoveFileExW(part.c_str(), (folder + L"installer-ran.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
