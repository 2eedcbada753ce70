#pragma once
// Where the running executable lives, and the form in which the core hands its paths to the C++
// file-system library. Paths are UTF-16 with the host separator; an answer the system cannot give
// is the empty text, and nothing throws.
//
// Windows: GetModuleFileNameW(nullptr), and std::filesystem::path in its own UTF-16 form.
// Linux: readlink of /proc/self/exe, and std::filesystem::path in UTF-8, in
// platform/linux/posix/paths.cpp.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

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
