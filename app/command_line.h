#pragma once
#include <functional>
#include <string>

#include "app/mode_flags.h"

// Searches CommandLine for each switch as a plain, case-sensitive substring and sets the flags.
// A "-resetnew" start has every occurrence of the switch and the trailing spaces removed from
// CommandLine first and then runs installSelf, which installs this copy and starts the installed one.
void ParseCommandLine(const std::function<void()>& installSelf);

// The process's arguments as one text, joined with single spaces as a Windows command line holds them.
std::u16string JoinArguments(int argc, char** argv);
