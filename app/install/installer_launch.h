#pragma once
// The two ways out of the result page: install now, or let the browser install at its next start.
#include <string_view>

// What the installation handlers do to the main window.
class IInstallWindow {
 public:
  virtual ~IInstallWindow() = default;
  // Makes a control of the window's markup visible or invisible (the hint main_result2).
  virtual void SetControlVisible(std::u16string_view name, bool visible) = 0;
  virtual void Hide() = 0;
  // Posts the close request that ends the upgrader.
  virtual void PostClose() = 0;
};

// Started with the installer, which then runs without asking anything.
inline constexpr std::u16string_view kInstallerParameters = u"/silentprovesk";
// Shown when the browser would not close.
inline constexpr std::u16string_view kManualCloseHint = u"main_result2";
// Values under the product key that the browser reads when it next starts.
inline constexpr std::u16string_view kInstallNextValue = u"Install_next";
inline constexpr std::u16string_view kInstallerNameValue = u"upname";

// Handler of main_result_update. With at least two entries in the list, for every selected
// installer entry: closes the browser (showing the hint when it stays), closes a running installer
// unless the 64-bit build is installed, hides the window, starts the installer from the download
// folder with its silent switch and posts the window's close request. The upgrader's own entry is
// not an installer and is passed over.
void InstallNow(IInstallWindow& window, std::u16string_view downloadFolder);

// Handler of main_result_next: sets "Install_next" to "1" and, for every selected entry from the
// second one on, "upname" to its file name (the last one stays), then posts the close request.
void InstallAtNextStart(IInstallWindow& window);
