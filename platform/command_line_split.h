#pragma once
// The splitting of a command-line text into arguments by the rules Windows programs read theirs
// with, so that a command line means the same on every platform. Pure functions, for any thread.
//
// Windows: the rules of CommandLineToArgvW and of the C runtime's argv, kept by our own code in
// platform/portable/command_line_split.cpp.
// Linux: the same code, in platform/portable/command_line_split.cpp.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command-line text into arguments the way Windows programs read theirs: blanks and tabs
// separate, double quotes group (a doubled quote inside a group is a literal quote), and
// backslashes escape a double quote only when they stand right before one: 2n backslashes before a
// quote give n backslashes and the quote groups, 2n+1 give n backslashes and a literal quote.
std::vector<std::u16string> SplitCommandLine(std::u16string_view text);

// What follows the program's own path in a process's whole command line, as the C runtime hands it
// to WinMain: the path is read as CommandLineToArgvW reads its first argument (in quotes up to the
// next quote, else up to the first blank or tab, with no escapes), and the blanks and tabs after it
// are skipped. The rest is kept as written, quotes and all.
std::u16string_view ArgumentsAfterProgram(std::u16string_view commandLine);

}  // namespace platform
