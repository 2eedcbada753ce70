#include "platform/folders.h"

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// The shell's headers need <windows.h> before them.
#include <shlobj.h>

namespace platform {

std::u16string LocalAppDataFolder() {
  wchar_t* path = nullptr;
  std::u16string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path)) && path != nullptr) {
    folder = FromWide(path);
  }
  CoTaskMemFree(path);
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

}  // namespace platform
