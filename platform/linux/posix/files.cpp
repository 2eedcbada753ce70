/*
 * Whole-file operations on UTF-16 paths, each converted to UTF-8 for the system call. Failures
 * come back as false, null or an empty optional, and the two functions that take a reason also
 * fill in the system's message. Writing through a temporary file ends in a rename, so the target
 * is replaced in one step or left as it was.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/linux/posix/file_descriptor.h"
#include "platform/strings.h"

namespace platform {
namespace {

std::u16string SystemReason(int error) { return Utf8ToUtf16(std::error_code(error, std::generic_category()).message()); }

}  // namespace

std::optional<uint64_t> FileSize(std::u16string_view path) {
  struct stat info {};
  // stat follows links, so a link gives the size of the file it points to.
  if (path.empty() || stat(Utf16ToUtf8(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool DeleteFileW(std::u16string_view path) {
  struct stat info {};
  const std::string narrow = Utf16ToUtf8(path);
  // lstat looks at the link itself: a link to a directory can be deleted here, and the directory
  // stays.
  if (path.empty() || lstat(narrow.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(narrow.c_str()) == 0;
}

bool MoveFileReplacing(std::u16string_view from, std::u16string_view to) {
  const std::string source = Utf16ToUtf8(from);
  const std::string target = Utf16ToUtf8(to);
  if (from.empty() || to.empty()) return false;
  if (rename(source.c_str(), target.c_str()) == 0) return true;
  // rename cannot cross file systems; only that error leads to the copy and delete below. False
  // can then also mean that the copy is in place but the source could not be removed.
  if (errno != EXDEV) return false;
  std::error_code error;
  if (!std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error)) return false;
  return unlink(source.c_str()) == 0;
}

// Linux lets a file that is held open be deleted, and no part of it deletes files when it starts.
bool DeleteFileAtRestart(std::u16string_view) { return false; }

// An empty file and one larger than maxSize both give nullopt, never an empty vector.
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

std::FILE* OpenRegularFileForUpdate(std::u16string_view path, bool truncate, uint64_t& size) {
  if (path.empty()) return nullptr;
  // O_NOFOLLOW makes the open fail when the path's last part is a symbolic link. With O_TRUNC the
  // size reported below is 0, since fstat runs after the file was emptied.
  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  const int fd = open(Utf16ToUtf8(path).c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  // This mode neither creates nor empties the file; the open flags have settled that. From here
  // the stream owns the descriptor, and fclose closes it.
  std::FILE* stream = fdopen(fd, "r+b");
  if (!stream) {
    close(fd);
    return nullptr;
  }
  size = static_cast<uint64_t>(info.st_size);
  return stream;
}

bool SeekStream(std::FILE* stream, int64_t offset) {
  return stream && offset >= 0 && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// The order matters: fflush passes the stream's buffer to the kernel, and fsync then writes the
// kernel's data to disk.
bool SyncStream(std::FILE* stream) { return stream && std::fflush(stream) == 0 && fsync(fileno(stream)) == 0; }

// Reads until end of file without asking for the size first, so it has no size limit, and an empty
// file gives an empty string rather than nullopt.
std::optional<std::string> ReadWholeFile(std::u16string_view path, std::u16string& reason) {
  const FileDescriptor fd(open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    reason = SystemReason(errno);
    return std::nullopt;
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = SystemReason(errno);
      return std::nullopt;
    }
    if (got == 0) return contents;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

bool WriteFileThroughTemporary(std::u16string_view path, std::u16string_view temporary, std::string_view data,
                               std::u16string& reason) {
  const std::string target = Utf16ToUtf8(path);
  const std::string part = Utf16ToUtf8(temporary);
  // O_EXCL refuses a temporary that already exists, so the unlink below only ever removes the file
  // created here.
  FileDescriptor fd(open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    reason = SystemReason(errno);
    return false;
  }
  const bool written = WriteAll(fd.get(), data.data(), data.size());
  // Close may change errno, so the write's error is kept for the reason.
  const int writeError = errno;
  const bool closed = fd.Close();
  if (!written || !closed || rename(part.c_str(), target.c_str()) != 0) {
    reason = SystemReason(!written ? writeError : errno);
    unlink(part.c_str());
    return false;
  }
  return true;
}

// Works on the text alone apart from asking for the current directory: the path need not exist,
// and links are not resolved.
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
    // "/a/./b/../c/" becomes the segments a and c, then "/a/c/". A ".." at the root is dropped, so
    // "/../x" gives "/x".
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
