#pragma once
// The file operations of the download engine and of the skin: size, delete, move, full path, read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The size of the file at path; nullopt when nothing is there or it is a folder.
std::optional<uint64_t> FileSize(std::u16string_view path);

// Removes a file (never a folder); false when it could not be removed or did not exist.
bool DeleteFileW(std::u16string_view path);

// Moves a file onto `to`, replacing a file there, copying when the two lie on different volumes.
bool MoveFileReplacing(std::u16string_view from, std::u16string_view to);

// The absolute form of path: relative to the current folder, "." and ".." segments resolved
// without looking at the disk, a trailing separator kept. Empty when it cannot be formed.
std::u16string GetFullPathNameW(std::u16string_view path);

// The whole contents of the regular file at path, read through the platform's own file calls
// (wide paths on Windows). nullopt when there is no such file, it is a folder or a device, it is
// empty or larger than maxSize, or it cannot be read whole.
std::optional<std::vector<uint8_t>> ReadFileBytes(std::u16string_view path, uint64_t maxSize);

}  // namespace platform
