#pragma once
// How the shell names the user's local application-data folder, apart so that tests reach the way
// XP takes as well. For win32 sources only; includes <windows.h>.
#include <windows.h>

#include <string>
// The shell's headers need <windows.h> before them.
#include <shlobj.h>

namespace platform {

using KnownFolderPathCall = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// shell32's SHGetKnownFolderPath, which Vista and later have; null on XP.
KnownFolderPathCall SystemKnownFolderPath();

// The folder (made when missing) through `knownFolderPath`, or through SHGetFolderPathW, XP's call,
// when that is null; empty when the shell does not answer.
std::u16string ShellLocalAppDataFolder(KnownFolderPathCall knownFolderPath);

}  // namespace platform
