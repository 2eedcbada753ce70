#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/strings.h"

namespace platform {

std::optional<uint64_t> FileSize(std::u16string_view path) {
  struct stat info {};
  if (path.empty() || stat(Utf16ToUtf8(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool DeleteFileW(std::u16string_view path) {
  struct stat info {};
  const std::string narrow = Utf16ToUtf8(path);
  if (path.empty() || lstat(narrow.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(narrow.c_str()) == 0;
}

bool MoveFileReplacing(std::u16string_view from, std::u16string_view to) {
  const std::string source = Utf16ToUtf8(from);
  const std::string target = Utf16ToUtf8(to);
  if (from.empty() || to.empty()) return false;
  if (rename(source.c_str(), target.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  std::error_code error;
  if (!std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error)) return false;
  return unlink(source.c_str()) == 0;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(std::u16string_view path, uint64_t maxSize) {
  if (path.empty()) return std::nullopt;
  const int fd = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<uint64_t>(info.st_size) <= maxSize) {
    bytes.emplace(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // A file that shrank while it was read is not read whole.
    if (done != bytes->size()) bytes.reset();
  }
  close(fd);
  return bytes;
}

std::u16string GetFullPathNameW(std::u16string_view path) {
  if (path.empty()) return u"";
  std::string narrow = Utf16ToUtf8(path);
  if (narrow.front() != '/') {
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (error) return u"";
    narrow = current.string() + "/" + narrow;
  }
  const bool trailing = narrow.back() == '/';
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= narrow.size()) {
    size_t end = narrow.find('/', start);
    if (end == std::string::npos) end = narrow.size();
    const std::string segment = narrow.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string full;
  for (const auto& segment : segments) full += "/" + segment;
  if (full.empty() || trailing) full += "/";
  return Utf8ToUtf16(full);
}

}  // namespace platform
