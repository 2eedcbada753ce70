#include "platform/paths.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <optional>

#include "platform/extensions.h"
#include "platform/linux/extensions.h"
#include "platform/strings.h"

namespace platform {
namespace {

constexpr char kSelfLink[] = "/proc/self/exe";

std::mutex g_overrideMutex;
std::string g_linkOverride;
std::optional<std::u16string> g_pathOverride;

}  // namespace

std::u16string ExecutablePath() {
  std::string link = kSelfLink;
  {
    std::lock_guard lock(g_overrideMutex);
    if (g_pathOverride) return *g_pathOverride;
    if (!g_linkOverride.empty()) link = g_linkOverride;
  }
  char buffer[PATH_MAX];
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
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

void SetExecutablePathForTesting(std::optional<std::u16string> path) {
  std::lock_guard lock(g_overrideMutex);
  g_pathOverride = std::move(path);
}

void SetExecutableLinkForTesting(std::u16string link) {
  std::lock_guard lock(g_overrideMutex);
  g_linkOverride = Utf16ToUtf8(link);
}

// Our own conversion rather than the library's, which throws on an unpaired surrogate.
std::filesystem::path ToFsPath(std::u16string_view path) { return std::filesystem::path(Utf16ToUtf8(path)); }

std::u16string FromFsPath(const std::filesystem::path& path) { return Utf8ToUtf16(path.native()); }

}  // namespace platform
