#pragma once
// The Windows code: one small integer for the running Windows, which picks the installer packages
// (23 and above: Windows 7 and later). Codes: 1 unavailable or unrecognised, 2 Win32s, 3 Windows 95,
// 8 Windows 98, 10 Windows Me, 6 NT 4.0 and older, 11 Windows 2000, 13 XP, 15 Server 2003,
// 19 Vista, 21 Server 2008, 23 Windows 7, 25 Server 2008 R2, 27 Windows 8, 28 Server 2012,
// 30 Windows 8.1, 31 Windows 10, 32 any other NT version.
#include "platform/windows_version.h"

// The code for the given version information.
int GetWindowsCode(const platform::WindowsVersionInfo& info);

// The code of the running Windows, computed once and then kept (a 1 from unavailable information is
// not kept, so the next call asks again).
int GetWindowsCode();
void ForgetWindowsCodeForTesting();

// True when the process is a 32-bit process on 64-bit Windows.
bool IsWow64();
