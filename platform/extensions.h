#pragma once
// EXTENSIONS: calls that no Windows service stands for, which every platform still provides. They
// exist for the tests: a test must be able to say which program is running and which settings file
// it reads without building a program of its own for each case. They are kept apart from the
// headers in the shape of the Windows calls so that nobody takes them for Windows calls, and so that
// a platform's implementation sees at once what it owes beyond those. Each call sets a process-wide
// answer until it is set again, and may be called from any thread; calls running meanwhile on other
// threads see the old or the new answer.
//
// Windows: none stands behind them; the implementation puts the given answers in front of
// GetModuleFileNameW (platform/paths.h) and of the settings file beside it.
// Linux: answers kept in front of /proc/self/exe, in platform/linux/posix/paths.cpp; the settings
// file's in platform/portable/settings.cpp, which every platform builds.
#include <optional>
#include <string>

namespace platform {

// What ExecutablePath answers from now on (and with it ExecutableDirectory and the settings file
// beside the program): the given path; the empty text stands for a system that cannot name the
// running executable. nullopt gives the system's own answer back.
void SetExecutablePathForTesting(std::optional<std::u16string> path);

// The settings file consulted before the environment (platform/settings.h), in place of the one
// beside the executable; the empty text stands for none. nullopt gives the file beside the
// executable back.
void SetSettingsFilePathForTesting(std::optional<std::u16string> path);

}  // namespace platform
