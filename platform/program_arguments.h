#pragma once
// The arguments this process was started with, as the one text the upgrader reads its switches
// from: without the program's own path, and in UTF-16 whatever the system's code page is.
//
// Windows: GetCommandLineW minus the program's path (platform/command_line_split.h), kept as
// written; the narrow arguments of main are in the ANSI code page, which cannot carry every name.
// Linux: the UTF-8 arguments of main joined with single spaces, in
// platform/linux/posix/program_arguments.cpp.
#include <string>

namespace platform {

// argc and argv are main's; Windows reads the process's own wide command line instead of them.
std::u16string ProgramArguments(int argc, char** argv);

}  // namespace platform
