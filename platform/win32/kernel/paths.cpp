#include "platform/paths.h"

#include <mutex>
#include <optional>
#include <string>

#include "platform/extensions.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

// "X:\" or "\\server\share\..." (or the long-path forms "\\?\..."): a name that no current
// directory can change.
bool IsAbsolute(std::u16string_view path) {
  if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) return true;
  return path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
}

std::mutex g_overrideMutex;
std::optional<std::u16string> g_pathOverride;

}  // namespace

std::u16string ExecutablePath() {
  {
    std::lock_guard lock(g_overrideMutex);
    if (g_pathOverride) return *g_pathOverride;
  }
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A full buffer holds a cut path; the longest path Windows has is 32767 units.
    if (length < buffer.size()) {
      const std::u16string path = FromWide(std::wstring_view(buffer.data(), length));
      return IsAbsolute(path) ? path : std::u16string();
    }
    if (buffer.size() > 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string ExecutableDirectory() {
  const std::u16string path = ExecutablePath();
  const size_t separator = path.find_last_of(u"\\/");
  if (separator == std::u16string::npos) return {};
  // The root of a drive keeps its separator: "C:" alone would name the drive's current folder.
  if (separator == 2 && path[1] == u':') return path.substr(0, 3);
  return path.substr(0, separator);
}

void SetExecutablePathForTesting(std::optional<std::u16string> path) {
  std::lock_guard lock(g_overrideMutex);
  g_pathOverride = std::move(path);
}

// Windows' paths are UTF-16 already: every unit, an unpaired surrogate too, is a valid name unit.
std::filesystem::path ToFsPath(std::u16string_view path) { return std::filesystem::path(WideText(path)); }

std::u16string FromFsPath(const std::filesystem::path& path) { return FromWide(path.native()); }

}  // namespace platform
