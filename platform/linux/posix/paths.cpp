#include "platform/paths.h"

#include <unistd.h>

#include <climits>
#include <mutex>

#include "platform/strings.h"

namespace platform {
namespace {

constexpr char kSelfLink[] = "/proc/self/exe";

std::mutex g_linkMutex;
std::string g_linkOverride;

std::string SelfLink() {
  std::lock_guard lock(g_linkMutex);
  return g_linkOverride.empty() ? kSelfLink : g_linkOverride;
}

}  // namespace

std::u16string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(SelfLink().c_str(), buffer, sizeof buffer);
  // A full buffer may hold a cut path; a relative one would name a file of the current directory.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer || buffer[0] != '/') return {};
  return Utf8ToUtf16(std::string_view(buffer, static_cast<size_t>(n)));
}

std::u16string ExecutableDirectory() {
  const std::u16string path = ExecutablePath();
  const size_t slash = path.rfind(kPathSeparator);
  if (slash == std::u16string::npos) return {};
  return slash == 0 ? std::u16string(1, kPathSeparator) : path.substr(0, slash);
}

void SetExecutableLinkForTesting(std::u16string link) {
  std::lock_guard lock(g_linkMutex);
  g_linkOverride = Utf16ToUtf8(link);
}

// Our own conversion rather than the library's, which throws on an unpaired surrogate.
std::filesystem::path ToFsPath(std::u16string_view path) { return std::filesystem::path(Utf16ToUtf8(path)); }

std::u16string FromFsPath(const std::filesystem::path& path) { return Utf8ToUtf16(path.native()); }

}  // namespace platform
