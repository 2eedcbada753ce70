#include "platform/files.h"

#include <fcntl.h>
#include <io.h>

#include <vector>

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

// Whatever other programs do with the file meanwhile, as a Unix file allows.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Gives the handle up to a new owner.
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // False when closing failed, which for a written file may mean lost data.
  bool Close() { return CloseHandle(release()) != 0; }

 private:
  HANDLE handle_;
};

HANDLE OpenForReading(std::u16string_view path) {
  return CreateFileW(WideText(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// A file on a disk: not a folder (which CreateFileW opens only when asked to), a device ("NUL",
// "COM1"), a pipe, nor a symbolic link or other reparse point when it was opened as itself.
bool IsRegularFile(HANDLE file, uint64_t* size) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  *size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

// Reads count bytes or fails; a file that ends early is not read whole.
bool ReadAll(HANDLE file, uint8_t* to, size_t count) {
  while (count > 0) {
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!ReadFile(file, to, chunk, &got, nullptr) || got == 0) return false;
    to += got;
    count -= got;
  }
  return true;
}

bool WriteAll(HANDLE file, const char* from, size_t count) {
  while (count > 0) {
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD put = 0;
    if (!WriteFile(file, from, chunk, &put, nullptr) || put == 0) return false;
    from += put;
    count -= put;
  }
  return true;
}

}  // namespace

std::optional<uint64_t> FileSize(std::u16string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (path.empty() || !GetFileAttributesExW(WideText(path).c_str(), GetFileExInfoStandard, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

bool DeleteFileW(std::u16string_view path) { return !path.empty() && ::DeleteFileW(WideText(path).c_str()) != 0; }

// A move to no name at the next start is a deletion; the system keeps the mark for the whole machine.
bool DeleteFileAtRestart(std::u16string_view path) {
  return !path.empty() && MoveFileExW(WideText(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

bool MoveFileReplacing(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || to.empty()) return false;
  return MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) !=
         0;
}

std::u16string GetFullPathNameW(std::u16string_view path) {
  if (path.empty()) return u"";
  const std::wstring wide = WideText(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return u"";
    // Too small a buffer answers the size needed, its zero included.
    if (length < full.size()) return FromWide(std::wstring_view(full.data(), length));
    full.resize(length);
  }
}

std::optional<std::vector<uint8_t>> ReadFileBytes(std::u16string_view path, uint64_t maxSize) {
  if (path.empty()) return std::nullopt;
  const Handle file(OpenForReading(path));
  uint64_t size = 0;
  if (!file.valid() || !IsRegularFile(file.get(), &size) || size == 0 || size > maxSize) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!ReadAll(file.get(), bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

std::FILE* OpenRegularFileForUpdate(std::u16string_view path, bool truncate, uint64_t& size) {
  if (path.empty()) return nullptr;
  // The reparse point itself is opened, never what it points to, and then refused.
  Handle file(CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  uint64_t found = 0;
  if (!file.valid() || !IsRegularFile(file.get(), &found)) return nullptr;
  if (truncate && found > 0) {
    if (!SetEndOfFile(file.get())) return nullptr;
    found = 0;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDWR | _O_BINARY);
  if (fd < 0) return nullptr;
  file.release();
  std::FILE* stream = _fdopen(fd, "r+b");
  if (!stream) {
    _close(fd);
    return nullptr;
  }
  size = found;
  return stream;
}

bool SeekStream(std::FILE* stream, int64_t offset) {
  return stream && offset >= 0 && _fseeki64(stream, offset, SEEK_SET) == 0;
}

bool SyncStream(std::FILE* stream) {
  if (!stream || std::fflush(stream) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  return handle != -1 && FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

std::optional<std::string> ReadWholeFile(std::u16string_view path, std::u16string& reason) {
  const Handle file(OpenForReading(path));
  if (!file.valid()) {
    reason = SystemErrorText(GetLastError());
    return std::nullopt;
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      reason = SystemErrorText(GetLastError());
      return std::nullopt;
    }
    if (got == 0) return contents;
    contents.append(buffer, got);
  }
}

bool WriteFileThroughTemporary(std::u16string_view path, std::u16string_view temporary, std::string_view data,
                               std::u16string& reason) {
  const std::wstring part = WideText(temporary);
  Handle file(CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    reason = SystemErrorText(GetLastError());
    return false;
  }
  const bool written = WriteAll(file.get(), data.data(), data.size());
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  const bool closed = file.Close();
  if (written && !closed) error = GetLastError();
  if (!written || !closed ||
      !MoveFileExW(part.c_str(), WideText(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    reason = SystemErrorText(error != ERROR_SUCCESS ? error : GetLastError());
    ::DeleteFileW(part.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
