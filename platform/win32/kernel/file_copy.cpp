#include "platform/file_copy.h"

#include <atomic>
#include <string>

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

// ".<6 hex digits>" that differs for every call of this process and, through the process id and the
// tick count, likely from those of any other process; a name taken already is answered by a retry.
std::u16string TemporarySuffix() {
  static std::atomic<uint32_t> counter{0};
  uint32_t mixed = (GetCurrentProcessId() * 2654435761u) ^ (::GetTickCount() * 40503u) ^ (counter++ * 2246822519u);
  std::u16string suffix = u".";
  for (int i = 0; i < 6; ++i, mixed >>= 4) suffix += u"0123456789abcdef"[mixed & 0xF];
  return suffix;
}

// Makes the copy's data reach the disk; CopyFileW leaves it to the system's cache.
bool SyncFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != 0;
  return CloseHandle(file) != 0 && flushed;
}

}  // namespace

std::u16string WriteCopyBeside(std::u16string_view source, std::u16string_view target) {
  if (source.empty() || target.empty()) return {};
  const std::wstring from = WideText(source);
  const DWORD attributes = GetFileAttributesW(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::u16string name = std::u16string(target) + TemporarySuffix();
    const std::wstring to = WideText(name);
    // The copy takes the source's attributes; its data reaches the disk before it is answered, a
    // read-only copy's with that bit cleared for the moment it is opened to be synced.
    if (!CopyFileW(from.c_str(), to.c_str(), TRUE)) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return {};
    }
    const DWORD copied = GetFileAttributesW(to.c_str());
    bool done = copied != INVALID_FILE_ATTRIBUTES;
    const bool readOnly = done && (copied & FILE_ATTRIBUTE_READONLY);
    if (done && readOnly) done = SetFileAttributesW(to.c_str(), copied & ~FILE_ATTRIBUTE_READONLY) != 0;
    if (done) done = SyncFile(to);
    if (done && readOnly) done = SetFileAttributesW(to.c_str(), copied) != 0;
    if (!done) {
      SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(to.c_str());
      return {};
    }
    return name;
  }
  return {};
}

}  // namespace platform
