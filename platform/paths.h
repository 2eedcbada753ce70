#pragma once
#include <string>

namespace platform {

inline constexpr char16_t kPathSeparator = u'/';

// Absolute path of the running executable (UTF-8), and the folder that holds it (no trailing separator).
std::string ExecutablePath();
std::string ExecutableDirectory();

}  // namespace platform
