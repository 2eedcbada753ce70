#include "platform/file_copy.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// Claims a name beside target that no file has yet: "<target>.<process>.<count>.tmp", created
// empty so that no other writer takes it meanwhile. Empty when none could be had.
std::wstring ClaimCopyName(const std::wstring& target) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[48];
    std::swprintf(suffix, std::size(suffix), L".%lx.%x.tmp", GetCurrentProcessId(), counter++);
    const std::wstring name = target + suffix;
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      if (CloseHandle(file)) return name;
      DeleteFileW(name.c_str());
      return {};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

bool FlushToDisk(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != FALSE;
  return CloseHandle(file) && flushed;
}

}  // namespace

std::u16string WriteCopyBeside(std::u16string_view source, std::u16string_view target) {
  if (source.empty() || target.empty()) return {};
  const std::wstring from = win32::Wide(source);
  const DWORD attributes = GetFileAttributesW(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  const std::wstring copy = ClaimCopyName(win32::Wide(target));
  if (copy.empty()) return {};
  // Written to the disk while the copy may still be written to, then given the source's attributes,
  // the read-only one as well (CopyFile over an existing file may leave them out).
  const bool copied = CopyFileW(from.c_str(), copy.c_str(), FALSE) &&
                      SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL) && FlushToDisk(copy) &&
                      SetFileAttributesW(copy.c_str(), attributes);
  if (!copied) {
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(copy.c_str());
    return {};
  }
  return std::u16string(copy.begin(), copy.end());
}

}  // namespace platform
