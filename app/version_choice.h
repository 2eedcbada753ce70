#pragma once
// What is to be downloaded and installed: the upgrader's own package when the installed copy is
// older than announced, and the one browser package that fits the running Windows and the
// installed browser's architecture.
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "app/manifest/update_entry.h"

// The folder the browser is installed in: "Install_NewPath" when not empty, else "Install_Path" cut
// just before its first "/1.0.0.1" when that occurs after the first character.
std::u16string BrowserInstallFolder(std::u16string_view newPath, std::u16string_view path);

// The product version of "vesk.exe" in the install folder named by the product key; empty when the
// browser is not installed.
std::u16string GetInstalledBrowserVersion();

// The upgrader's own entry.
inline constexpr std::u16string_view kUpgraderEntryName = u"upgrade";

// The browser package names of the Windows row of a code: 32-bit first, then 64-bit.
std::array<std::u16string_view, 2> BrowserPackageNames(int windowsCode);

// Every entry name the choice can select, the upgrader's first; any other entry is never offered.
inline constexpr std::array<std::u16string_view, 5> kRecognisedEntryNames = {
    kUpgraderEntryName, u"vesksetupnormal", u"vesksetup64normal", u"vesksetup_xp", u"vesksetup64_xp"};

struct ChoiceInputs {
  std::u16string upgraderFolder;  // ends with the separator
  int windowsCode = 0;
  bool x64Build = false;
  bool silentMode = false;
};

// What is installed, as the choice sees it.
struct InstalledCopies {
  std::u16string browserVersion;  // empty: the browser is not installed
  // The product version of the upgrader copy saved under the entry's file name; empty when none.
  std::function<std::u16string(std::u16string_view fileName)> upgraderVersion;
};

// Sets the selected flag and the installed version of the entries it recognises by name: "upgrade",
// and the 32-bit and 64-bit package names of the Windows row ("vesksetupnormal" and
// "vesksetup64normal" for code 23 and above, "vesksetup_xp" and "vesksetup64_xp" below).
void ChooseUpdates(std::deque<UpdateEntry>& entries, const ChoiceInputs& inputs, const InstalledCopies& installed);
// The same with the copies installed on this machine: the browser the product key names and the
// upgrader in the inputs' upgrader folder.
void ChooseUpdates(std::deque<UpdateEntry>& entries, const ChoiceInputs& inputs);
// The same for the process-wide list, with the probe's Windows code and the mode flags.
void ChooseUpdates(std::u16string_view upgraderFolder);
