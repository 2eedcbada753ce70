/*
 * Copies a regular file into a new, uniquely named file beside the target and returns that name;
 * the target itself is not touched.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/linux/posix/file_descriptor.h"
#include "platform/strings.h"

namespace platform {
namespace {

bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer, static_cast<size_t>(n))) return false;
  }
}

}  // namespace

std::u16string WriteCopyBeside(std::u16string_view source, std::u16string_view target) {
  if (source.empty() || target.empty()) return {};
  const FileDescriptor from(open(Utf16ToUtf8(source).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (from.get() < 0 || fstat(from.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string name = Utf16ToUtf8(target) + ".XXXXXX";
  // mkostemp replaces the X's inside name, which from here on is the real path, and creates the
  // file with mode 0600; hence the fchmod below.
  FileDescriptor to(mkostemp(name.data(), O_CLOEXEC));
  if (to.get() < 0) return {};
  const bool written = fchmod(to.get(), info.st_mode & 0777) == 0 && CopyContents(from.get(), to.get()) &&
                       fsync(to.get()) == 0;
  // Close stands first so that it runs even after a failed write.
  if (!to.Close() || !written) {
    unlink(name.c_str());
    return {};
  }
  return Utf8ToUtf16(name);
}

}  // namespace platform
