/*
 * Works through the shared UpdateEntries list, either starting the selected installers or leaving
 * values under the product key for later. Both handlers reach the window only through
 * IInstallWindow.
 */
#include "app/install/installer_launch.h"

#include "app/install/browser_shutdown.h"
#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/program_start.h"

namespace {

constexpr std::u16string_view kUpgraderEntryName = u"upgrade";

}  // namespace

void InstallNow(IInstallWindow& window, std::u16string_view downloadFolder) {
  // With a shorter list nothing happens at all, and the window stays open.
  if (UpdateEntries.size() < 2) return;
  for (const UpdateEntry& entry : UpdateEntries) {
    // After a failed self-update the upgrader's entry can still be selected; its file is no
    // installer and knows no silent switch.
    if (!entry.selected || entry.name == kUpgraderEntryName) continue;
    // A browser that stays open does not stop the loop; the installer is started all the same.
    if (!CloseBrowser()) window.SetControlVisible(kManualCloseHint, true);
    if (!X64Build) CloseRunningInstaller(entry);
    window.Hide();
    const std::u16string installer = platform::PathAppend(downloadFolder, entry.fileName);
    platform::StartProgram(installer, kInstallerParameters);
    window.PostClose();
  }
}

void InstallAtNextStart(IInstallWindow& window) {
  RegistryKey key = OpenProductKey();
  key.WriteString(kInstallNextValue, u"1");
  if (UpdateEntries.size() >= 2) {
    for (size_t i = 1; i < UpdateEntries.size(); ++i) {
      // Each write replaces the same value: with entries 1 and 2 selected, the file name of entry
      // 2 remains.
      if (UpdateEntries[i].selected) key.WriteString(kInstallerNameValue, UpdateEntries[i].fileName);
    }
  }
  window.PostClose();
}
