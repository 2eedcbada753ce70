#pragma once
// Starting a program as the shell's "open" verb does: the caller does not wait for it.
#include <string_view>

namespace platform {

// Starts file with parameters, a command-line text (split by SplitCommandLine). The new process
// keeps this one's working folder and environment. A Windows executable (a name ending in ".exe"
// whose file is not a program of this system) starts through the launcher named by the setting
// VESK_LAUNCHER, which receives the file and then the parameters. True when the process started.
bool StartProgram(std::u16string_view file, std::u16string_view parameters);

// Opens an address with the desktop's default handler: the program named by the setting
// VESK_URL_OPENER receives it as its one argument. True when it started.
bool OpenUrl(std::u16string_view url);

}  // namespace platform
