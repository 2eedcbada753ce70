#include "platform/folders.h"

#include <atomic>
#include <string>

#include "platform/strings.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that their macros never meet the names of our headers.
#include "platform/win32/kernel/run_time_call.h"
#include "platform/win32/shell/local_app_data.h"

namespace platform {

KnownFolderPathCall SystemKnownFolderPath() {
  // shell32 is loaded already: the program imports ShellExecuteExW from it.
  static const KnownFolderPathCall call = RunTimeCall<KnownFolderPathCall>(L"shell32", "SHGetKnownFolderPath");
  return call;
}

std::u16string ShellLocalAppDataFolder(KnownFolderPathCall knownFolderPath) {
  if (knownFolderPath) {
    wchar_t* path = nullptr;
    std::u16string folder;
    if (SUCCEEDED(knownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path)) && path != nullptr) {
      folder = FromWide(path);
    }
    CoTaskMemFree(path);
    return folder;
  }
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return {};
  }
  return FromWide(std::wstring_view(path, wcsnlen(path, MAX_PATH)));
}

std::u16string LocalAppDataFolder() {
  const std::u16string folder = ShellLocalAppDataFolder(SystemKnownFolderPath());
  if (folder.empty() || !CreateFolderTree(folder)) return {};
  return folder;
}

bool CreateFolderTree(std::u16string_view path) {
  if (path.empty()) return false;
  // Every level from the top; the levels that exist already, and the root, which cannot be made,
  // fail harmlessly. Only the whole path has to be a folder at the end.
  for (size_t separator = path.find_first_of(u"\\/", 1); separator != std::u16string_view::npos;
       separator = path.find_first_of(u"\\/", separator + 1)) {
    ::CreateDirectoryW(WideText(path.substr(0, separator)).c_str(), nullptr);
  }
  ::CreateDirectoryW(WideText(path).c_str(), nullptr);
  return DirectoryExists(path);
}

bool CreateDirectoryW(std::u16string_view path) {
  return !path.empty() && ::CreateDirectoryW(WideText(path).c_str(), nullptr) != 0;
}

bool DirectoryExists(std::u16string_view path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveDirectoryW(std::u16string_view path) {
  return !path.empty() && ::RemoveDirectoryW(WideText(path).c_str()) != 0;
}

// The user's temporary folder lies in the profile, open to the user alone; a folder made in it
// inherits that access.
std::u16string CreateTemporaryFolder(std::u16string_view prefix) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return {};
  static std::atomic<unsigned> counter{0};
  // A name that exists already is another's: the next one is tried, the existing one never taken.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string unique =
        std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" + std::to_string(counter++);
    const std::u16string folder =
        FromWide(std::wstring_view(temp, length)) + std::u16string(prefix) + Utf8ToUtf16(unique);
    if (::CreateDirectoryW(WideText(folder).c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace platform
