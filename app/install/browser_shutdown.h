#pragma once
// Closing the running browser and a running installer before an installation.
#include <string_view>

#include "app/manifest/update_entry.h"
#include "platform/top_level_windows.h"

// The browser's executable, compared in lower case.
inline constexpr std::u16string_view kBrowserExeName = u"vesk.exe";
// The browser's own window class, then the class of the windows of its engine.
inline constexpr std::u16string_view kBrowserWindowClass = u"VeskChrome_WidgetWin_1";
inline constexpr std::u16string_view kEngineWindowClass = u"Chrome_WidgetWin_1";

// True for an existing, enabled window whose process runs the browser's executable as this user.
bool IsBrowserWindow(platform::TopLevelWindow window);

// One pass over the top-level windows, topmost first: every browser window of exactly this class
// is asked to close. True when at least one was found.
bool CloseBrowserWindowsOfClass(std::u16string_view windowClass);

// Asks the browser's windows to close: up to 2 passes over its own class, then up to 11 over the
// engine's class, 20 ms apart, each pass only while the previous one found a window. True when the
// last pass found no browser window of the engine's class.
bool CloseBrowser();

// Ends every process of this user whose executable is name followed by ".exe", compared in lower case.
void KillProcessesByName(std::u16string_view name);

// When a window of the entry's installer window class is open, owned by a process of this user: up
// to 11 close requests 50 ms apart while it stays, then up to 10 times, while it still stays, ends
// the processes named after the entry and looks again 50 ms later.
void CloseRunningInstaller(const UpdateEntry& entry);
