#pragma once
// Process-wide switches taken from the command line once at start-up and only read afterwards.
#include <string>

// The arguments the process was started with (without the program path).
extern std::u16string CommandLine;
extern bool SilentMode;
extern bool X64Build;
extern bool ManualCheck;
extern bool SeedLocalStorage;
extern bool ResetNew;
