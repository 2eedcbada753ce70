// Positional reads with ReadFile at an offset, on the file's own handle.
#include "platform/file_reader.h"

#include <algorithm>
#include <string>

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

struct FileReader::Impl {
  explicit Impl(HANDLE handle) : file(handle) {}
  ~Impl() { CloseHandle(file); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  HANDLE file;
};

FileReader::FileReader() = default;

FileReader::~FileReader() = default;

bool FileReader::Open(std::u16string_view path) {
  if (impl_) return false;
  const std::wstring name(path.begin(), path.end());
  // Others may read the file meanwhile, but not change, rename or delete it: what is read stays
  // the file that was opened. A folder is not opened (that takes FILE_FLAG_BACKUP_SEMANTICS).
  HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  auto impl = std::make_unique<Impl>(file);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  impl_ = std::move(impl);
  size_ = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

bool FileReader::ReadAt(uint64_t offset, std::span<uint8_t> buffer) const {
  if (!impl_ || offset > size_ || buffer.size() > size_ - offset) return false;
  constexpr size_t kMostPerRead = size_t{1} << 30;
  size_t done = 0;
  while (done < buffer.size()) {
    const uint64_t at = offset + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(buffer.size() - done, kMostPerRead));
    if (!ReadFile(impl_->file, buffer.data() + done, wanted, &read, &position) || read == 0) return false;
    done += read;
  }
  return true;
}

}  // namespace platform
