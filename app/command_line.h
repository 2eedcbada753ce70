#pragma once
#include <functional>

#include "app/mode_flags.h"

// Searches CommandLine for each switch as a plain, case-sensitive substring and sets the flags.
// A "-resetnew" start has every occurrence of the switch and the trailing spaces removed from
// CommandLine first and then runs installSelf, which installs this copy and starts the installed one.
void ParseCommandLine(const std::function<void()>& installSelf);
