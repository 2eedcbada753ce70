#pragma once
// What is to be downloaded and installed: the upgrader's own package when the installed copy is
// older than announced, and the one browser package that fits the running Windows and the
// installed browser's architecture.
#include <deque>
#include <string>
#include <string_view>

#include "app/manifest/update_entry.h"

// The folder the browser is installed in: "Install_NewPath" when not empty, else "Install_Path" cut
// just before its first "/1.0.0.1" when that occurs after the first character.
std::u16string BrowserInstallFolder(std::u16string_view newPath, std::u16string_view path);

// The product version of "vesk.exe" in the install folder named by the product key; empty when the
// browser is not installed.
std::u16string GetInstalledBrowserVersion();

struct ChoiceInputs {
  std::u16string upgraderFolder;  // ends with the separator
  int windowsCode = 0;
  bool x64Build = false;
  bool silentMode = false;
};

// Sets the selected flag and the installed version of the entries it recognises by name: "upgrade",
// and the 32-bit and 64-bit package names of the Windows row ("vesksetupnormal" and
// "vesksetup64normal" for code 23 and above, "vesksetup_xp" and "vesksetup64_xp" below).
void ChooseUpdates(std::deque<UpdateEntry>& entries, const ChoiceInputs& inputs);
// The same for the process-wide list, with the probe's Windows code and the mode flags.
void ChooseUpdates(std::u16string_view upgraderFolder);
