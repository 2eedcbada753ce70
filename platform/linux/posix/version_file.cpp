// Executable files read for their version: PE and ELF images through positional reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/portable/version_image.h"
#include "platform/strings.h"
#include "platform/version_info.h"

namespace platform {
namespace {

// Does not own the descriptor, so ReadExecutableVersion keeps it open until the image is read.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t size() const override { return size_; }
  bool Read(uint64_t offset, void* out, size_t count) const override {
    // The first test keeps size_ - offset from wrapping. With size 100 and offset 96, a count of 8
    // exceeds the 4 bytes left.
    if (offset > size_ || count > size_ - offset) return false;
    auto* to = static_cast<uint8_t*>(out);
    while (count > 0) {
      // pread may deliver less than asked, so the loop goes on from there; 0 bytes means the file
      // got shorter than size_ and fails the read.
      const ssize_t n = pread(fd_, to, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      to += n;
      offset += static_cast<uint64_t>(n);
      count -= static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace

std::optional<FixedVersion> ReadExecutableVersion(std::u16string_view path) {
  const int fd = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<FixedVersion> version;
  // Only a regular file has an st_size that bounds its content.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    version = ReadImageVersion(FileSource(fd, static_cast<uint64_t>(st.st_size)));
  close(fd);
  return version;
}

}  // namespace platform
