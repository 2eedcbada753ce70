/*
 * Works on files through POSIX calls, converting UTF-16 paths to UTF-8 first. Failures come back
 * as an empty optional, false or an empty string rather than as exceptions for the caller to
 * handle.
 */
#include "platform/files.h"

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

bool DeleteFile(std::u16string_view path) {
  struct stat info {};
  const std::string narrow = Utf16ToUtf8(path);
  // lstat looks at a symbolic link itself, so a link to a directory, or one whose target is gone,
  // can still be removed, while a real directory is refused.
  if (path.empty() || lstat(narrow.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(narrow.c_str()) == 0;
}

bool MoveFileReplacing(std::u16string_view from, std::u16string_view to) {
  const std::string source = Utf16ToUtf8(from);
  const std::string target = Utf16ToUtf8(to);
  if (from.empty() || to.empty()) return false;
  if (rename(source.c_str(), target.c_str()) == 0) return true;
  // rename cannot cross file systems and reports EXDEV; only then is the file copied and the
  // source unlinked. If that unlink fails the result is false although the target is already
  // written.
  if (errno != EXDEV) return false;
  std::error_code error;
  if (!std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error)) return false;
  return unlink(source.c_str()) == 0;
}

// Works on the text alone, so nothing has to exist and links are not resolved: "/a/./b/../c/"
// becomes "/a/c/", and ".." at the root stays at "/".
std::u16string GetFullPathName(std::u16string_view path) {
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
