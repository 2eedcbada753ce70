#pragma once
// Random-access reads of a file that is never loaded whole.
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool Open(std::u16string_view path);
  uint64_t size() const { return size_; }
  // Fills buffer from offset; false when the range passes the end of the file or a read fails.
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace platform
