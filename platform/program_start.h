#pragma once
// Starting a program as the shell's "open" verb does, and opening a web address with the desktop's
// default handler. The caller does not wait for what it started; true when it started.
//
// Windows: ShellExecuteExW with the verb "open" and SW_SHOWNORMAL, for programs and addresses
// alike.
// Linux: posix_spawn; a Windows executable (a name ending in ".exe" whose file is no program of
// this system) through the launcher named by the setting VESK_LAUNCHER, which receives the file and
// then the parameters, and an address through the program named by VESK_URL_OPENER, in
// platform/linux/posix/program_start.cpp.
#include <string_view>

namespace platform {

// Starts file with parameters, a command-line text read as Windows programs read theirs
// (platform/command_line_split.h). The new process keeps this one's working folder and
// environment. True when the process started.
bool StartProgram(std::u16string_view file, std::u16string_view parameters);

// Opens an address with the desktop's default handler. True when the handler started.
bool OpenUrl(std::u16string_view url);

}  // namespace platform
