#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char16_t kPathSeparator = u'/';

// Absolute path of the running executable, and the folder that holds it (no trailing separator).
// Both are empty when the system cannot say: callers then do without the folder rather than take
// the current directory, which may be any folder of the user's.
std::u16string ExecutablePath();
std::u16string ExecutableDirectory();

// The file-system library's form of a path and back. A narrow std::string path would be read in
// the ANSI code page on Windows, so the core makes its std::filesystem paths only through these.
// Neither throws: text that the system's encoding cannot carry (an unpaired surrogate, bytes that
// are no UTF-8) becomes U+FFFD.
std::filesystem::path ToFsPath(std::u16string_view path);
std::u16string FromFsPath(const std::filesystem::path& path);

}  // namespace platform
