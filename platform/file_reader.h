#pragma once
// Random-access reads of a regular file that is never loaded whole, such as a signed executable of
// any size whose pieces are digested in turn. Open takes a regular file only (no folder or device)
// and learns its size once; ReadAt then reads any range within that size, or fails as a whole. A
// reader is used by one thread at a time; the file stays open until the reader ends.
//
// Windows: CreateFileW (GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), GetFileSizeEx, ReadFile with
// an OVERLAPPED offset, CloseHandle.
// Linux: open, fstat and pread on a file descriptor, in platform/linux/posix/file_reader.cpp.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

class FileReader {
 public:
  FileReader();
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // False when nothing is there, it is no regular file or it cannot be opened for reading, and when
  // the reader holds a file already.
  bool Open(std::u16string_view path);
  // The file's size when it was opened; 0 before.
  uint64_t size() const { return size_; }
  // Fills buffer from offset; false when the range passes the end of the file or a read fails.
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) const;

 private:
  struct Impl;  // the open file, as the implementation holds it
  std::unique_ptr<Impl> impl_;
  uint64_t size_ = 0;
};

}  // namespace platform
