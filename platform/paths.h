#pragma once
#include <string>

namespace platform {

inline constexpr char16_t kPathSeparator = u'/';

// Absolute path of the running executable (UTF-8), and the folder that holds it (no trailing
// separator). Both are empty when the system cannot say: callers then do without the folder rather
// than take the current directory, which may be any folder of the user's.
std::string ExecutablePath();
std::string ExecutableDirectory();

// Tests point the link that names the running executable ("/proc/self/exe") elsewhere; a link that
// cannot be read stands for a system that cannot say. The empty text restores the real link.
void SetExecutableLinkForTesting(std::string link);

}  // namespace platform
