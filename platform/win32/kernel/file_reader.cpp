// Positional reads with ReadFile at an offset, through the C runtime's descriptor of the handle.
#include "platform/file_reader.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <string>

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

FileReader::~FileReader() {
  if (fd_ >= 0) _close(fd_);
}

bool FileReader::Open(std::u16string_view path) {
  const std::wstring name(path.begin(), path.end());
  // Others may read the file meanwhile, but not change, rename or delete it: what is read stays
  // the file that was opened. A folder is not opened (that takes FILE_FLAG_BACKUP_SEMANTICS).
  HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return false;
  }
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(file);
    return false;
  }
  size_ = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

bool FileReader::ReadAt(uint64_t offset, std::span<uint8_t> buffer) const {
  if (fd_ < 0 || offset > size_ || buffer.size() > size_ - offset) return false;
  constexpr size_t kMostPerRead = size_t{1} << 30;
  size_t done = 0;
  while (done < buffer.size()) {
    const uint64_t at = offset + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(buffer.size() - done, kMostPerRead));
    if (!ReadFile(HandleOf(fd_), buffer.data() + done, wanted, &read, &position) || read == 0) return false;
    done += read;
  }
  return true;
}

}  // namespace platform
