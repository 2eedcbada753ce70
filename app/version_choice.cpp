/*
 * Decides which manifest entries to download by comparing announced versions with installed ones.
 * Control runs down the three ChooseUpdates overloads: the one taking only a folder gathers the
 * process-wide list, the Windows code and the mode flags, the next adds the lookups of installed
 * versions, and the one with InstalledCopies sets the flags. Entries whose names it does not
 * recognise are left untouched.
 */
#include "app/version_choice.h"

#include "app/mode_flags.h"
#include "app/product_key.h"
#include "app/version_text.h"
#include "app/windows_probe.h"
#include "platform/path_append.h"
#include "platform/paths.h"

namespace {

// Windows 7 and later take the "normal" packages.
constexpr int kNewWindowsCode = 23;

}  // namespace

std::u16string BrowserInstallFolder(std::u16string_view newPath, std::u16string_view path) {
  if (!newPath.empty()) return std::u16string(newPath);
  const std::u16string versionFolderName = std::u16string(1, platform::kPathSeparator) + u"1.0.0.1";
  const size_t versionFolder = path.find(versionFolderName);
  if (versionFolder != std::u16string_view::npos && versionFolder > 0) path = path.substr(0, versionFolder);
  return std::u16string(path);
}

std::u16string GetInstalledBrowserVersion() {
  RegistryKey key = OpenProductKey();
  const std::u16string folder =
      BrowserInstallFolder(key.ReadString(kInstallNewPathValue), key.ReadString(kInstallPathValue));
  return GetProductVersion(platform::PathAppend(folder, u"vesk.exe"));
}

std::array<std::u16string_view, 2> BrowserPackageNames(int windowsCode) {
  // Picks by position, so the order of kRecognisedEntryNames matters: 1 and 2 are the normal pair,
  // 3 and 4 the xp pair, 32-bit first in both.
  if (windowsCode >= kNewWindowsCode) return {kRecognisedEntryNames[1], kRecognisedEntryNames[2]};
  return {kRecognisedEntryNames[3], kRecognisedEntryNames[4]};
}

void ChooseUpdates(std::deque<UpdateEntry>& entries, const ChoiceInputs& inputs, const InstalledCopies& installed) {
  const std::u16string& browserVersion = installed.browserVersion;
  const auto [package32, package64] = BrowserPackageNames(inputs.windowsCode);

  for (UpdateEntry& entry : entries) {
    if (entry.name == kUpgraderEntryName) {
      entry.installedVersion = installed.upgraderVersion(entry.fileName);
      // A missing upgrader copy gives an empty version, which never counts as older, so the entry
      // is not selected.
      entry.selected = IsVersionOlder(entry.installedVersion, entry.version);
    } else if (entry.name == package32 || entry.name == package64) {
      const bool is64 = entry.name == package64;
      entry.installedVersion = browserVersion;
      if (browserVersion.empty()) {
        // Not installed: offered for a fresh install, except in silent mode.
        entry.selected = is64 == inputs.x64Build && !inputs.silentMode;
      } else if (is64 == inputs.x64Build) {
        entry.selected = IsVersionOlder(browserVersion, entry.version);
      }
    }
  }
}

void ChooseUpdates(std::deque<UpdateEntry>& entries, const ChoiceInputs& inputs) {
  const std::u16string& folder = inputs.upgraderFolder;
  ChooseUpdates(entries, inputs,
                InstalledCopies{GetInstalledBrowserVersion(), [&folder](std::u16string_view fileName) {
                                  // Plain joining: the folder must already end with its separator.
                                  return GetProductVersion(folder + std::u16string(fileName));
                                }});
}

void ChooseUpdates(std::u16string_view upgraderFolder) {
  ChooseUpdates(UpdateEntries, ChoiceInputs{std::u16string(upgraderFolder), GetWindowsCode(), X64Build, SilentMode});
}
