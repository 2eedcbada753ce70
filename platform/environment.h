#pragma once
// The process's environment variables (GetEnvironmentVariableW), as UTF-8 text. On Windows the
// narrow environment of the C runtime is in the ANSI code page, so values are read wide there.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of the variable; nullopt when it is not set (an empty value is set).
std::optional<std::string> GetEnvironmentVariableUtf8(std::string_view name);

}  // namespace platform
