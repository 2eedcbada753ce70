#include "app/install/browser_shutdown.h"

#include <optional>

#include "platform/processes.h"
#include "platform/strings.h"
#include "platform/tick.h"

namespace {

constexpr int kBrowserClassPasses = 2;
constexpr int kEngineClassPasses = 11;
constexpr uint32_t kPassPauseMs = 20;
constexpr int kInstallerCloseRequests = 11;
constexpr int kInstallerKillRounds = 10;
constexpr uint32_t kInstallerPauseMs = 50;

// The process that owns the window, when it names one that runs as this user. Windows of other
// users' programs are not ours to close, nor are their processes ours to end.
std::optional<platform::ProcessEntry> OwnProcessOf(platform::TopLevelWindow window) {
  const uint32_t owner = platform::GetTopLevelWindowProcessId(window);
  if (owner == 0) return std::nullopt;
  for (platform::ProcessEntry& process : platform::SnapshotProcesses()) {
    if (process.processId == owner) return process.ofThisUser ? std::optional(std::move(process)) : std::nullopt;
  }
  return std::nullopt;
}

// The first top-level window of the class whose process runs as this user, topmost first; 0 when
// there is none. No window has the empty class name, so an entry without an installer class finds
// nothing.
platform::TopLevelWindow FindWindowOfClass(std::u16string_view windowClass) {
  if (windowClass.empty()) return 0;
  for (const platform::TopLevelWindow window : platform::EnumTopLevelWindows()) {
    if (platform::GetTopLevelWindowClass(window) == windowClass && OwnProcessOf(window)) return window;
  }
  return 0;
}

// Passes over a class while the previous pass found a window, at most `passes` times.
bool ClosePasses(std::u16string_view windowClass, int passes) {
  bool found = CloseBrowserWindowsOfClass(windowClass);
  for (int made = 1; found && made < passes; ++made) {
    platform::Sleep(kPassPauseMs);
    found = CloseBrowserWindowsOfClass(windowClass);
  }
  return found;
}

}  // namespace

bool IsBrowserWindow(platform::TopLevelWindow window) {
  if (window == 0 || !platform::IsTopLevelWindow(window) || !platform::IsTopLevelWindowEnabled(window)) return false;
  const std::optional<platform::ProcessEntry> owner = OwnProcessOf(window);
  return owner && platform::ToLowerAscii(owner->exeFile) == kBrowserExeName;
}

bool CloseBrowserWindowsOfClass(std::u16string_view windowClass) {
  bool found = false;
  for (const platform::TopLevelWindow window : platform::EnumTopLevelWindows()) {
    if (platform::GetTopLevelWindowClass(window) != windowClass || !IsBrowserWindow(window)) continue;
    platform::RequestTopLevelWindowClose(window);
    found = true;
  }
  return found;
}

bool CloseBrowser() {
  ClosePasses(kBrowserWindowClass, kBrowserClassPasses);
  return !ClosePasses(kEngineWindowClass, kEngineClassPasses);
}

void KillProcessesByName(std::u16string_view name) {
  const std::u16string exeFile = platform::ToLowerAscii(std::u16string(name) + u".exe");
  for (const platform::ProcessEntry& process : platform::SnapshotProcesses()) {
    if (platform::ToLowerAscii(process.exeFile) == exeFile) platform::TerminateProcess(process.processId);
  }
}

void CloseRunningInstaller(const UpdateEntry& entry) {
  platform::TopLevelWindow window = FindWindowOfClass(entry.windowClass);
  if (window == 0) return;
  int requests = 0;
  do {
    platform::RequestTopLevelWindowClose(window);
    ++requests;
    platform::Sleep(kInstallerPauseMs);
    window = FindWindowOfClass(entry.windowClass);
  } while (window != 0 && requests < kInstallerCloseRequests);
  for (int round = 0; round < kInstallerKillRounds && window != 0; ++round) {
    KillProcessesByName(entry.name);
    platform::Sleep(kInstallerPauseMs);
    window = FindWindowOfClass(entry.windowClass);
  }
}
