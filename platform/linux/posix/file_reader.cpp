/*
 * Holds one regular file open and serves reads at any offset within the size it had when opened.
 * ReadAt uses pread, which moves no file position, so reads do not depend on each other's order.
 */
#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/posix/file_descriptor.h"
#include "platform/strings.h"

namespace platform {

struct FileReader::Impl {
  explicit Impl(int fd) : file(fd) {}
  FileDescriptor file;
};

FileReader::FileReader() = default;

FileReader::~FileReader() = default;

bool FileReader::Open(std::u16string_view path) {
  // Only one successful Open per object; a failed one leaves impl_ null and may be repeated.
  if (impl_) return false;
  auto impl = std::make_unique<Impl>(open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (impl->file.get() < 0 || fstat(impl->file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  impl_ = std::move(impl);
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

bool FileReader::ReadAt(uint64_t offset, std::span<uint8_t> buffer) const {
  // Subtracting avoids the overflow that offset + size could have: with size_ 100 and offset 90,
  // up to 10 bytes pass.
  if (!impl_ || offset > size_ || buffer.size() > size_ - offset) return false;
  const int fd = impl_->file.get();
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
