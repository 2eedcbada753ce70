#pragma once
// The file operations of the download engine, the skin and the maker's tool: size, delete, move,
// full path, whole-file reads and writes, and the C streams of a download's open files. Paths are
// taken whole, as UTF-16. Failures are results (false, null, nullopt or the empty text), never
// exceptions; the calls may run on any thread.
//
// Windows: GetFileAttributesExW, DeleteFileW, MoveFileExW (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_COPY_ALLOWED, and MOVEFILE_DELAY_UNTIL_REBOOT with no new name), GetFullPathNameW, CreateFileW with ReadFile and WriteFile, and C runtime
// streams over a file handle (_open_osfhandle, _fdopen, _fseeki64, FlushFileBuffers).
// Linux: POSIX files (stat, open with O_NOFOLLOW, rename, fdopen, fsync), in
// platform/linux/posix/files.cpp.
#include <cstdint>
#include <cstdio>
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

// Marks the file to be deleted when the system next starts, for a file that something holds open
// now; true when the mark was made. Windows keeps these marks for the whole machine, which may take
// rights the user lacks (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT); Linux keeps none (false).
bool DeleteFileAtRestart(std::u16string_view path);

// The absolute form of path: relative to the current folder, "." and ".." segments resolved
// without looking at the disk, a trailing separator kept. Empty when it cannot be formed.
std::u16string GetFullPathNameW(std::u16string_view path);

// The whole contents of the regular file at path, read through the platform's own file calls
// (wide paths on Windows). nullopt when there is no such file, it is a folder or a device, it is
// empty or larger than maxSize, or it cannot be read whole.
std::optional<std::vector<uint8_t>> ReadFileBytes(std::u16string_view path, uint64_t maxSize);

// Opens the regular file at path for reading and writing as a binary C stream standing at offset
// 0: created when missing, emptied when truncate is set, otherwise kept as it is; size receives its
// size. Never through a symbolic link, so that one planted at the name cannot send the bytes
// elsewhere. Null when the path is empty or names a link, a folder or anything else but a regular
// file, or the file cannot be opened. The path is taken whole on every platform (wide on Windows),
// so that a folder of any name works.
std::FILE* OpenRegularFileForUpdate(std::u16string_view path, bool truncate, uint64_t& size);

// Moves the stream to offset bytes from the start of its file, 64-bit so that files of 2 GiB and
// more work; false when it cannot.
bool SeekStream(std::FILE* stream, int64_t offset);

// Writes out what the stream buffers and makes the file's data reach the disk; false when either
// failed, so that bytes that never reached the file are not taken for stored.
bool SyncStream(std::FILE* stream);

// The whole contents of the file at path, an empty one included. nullopt when it cannot be opened
// or read whole (a folder cannot be read); `reason` then holds the system's words for why.
std::optional<std::string> ReadWholeFile(std::u16string_view path, std::u16string& reason);

// Writes data to the new file `temporary` and renames that onto path, so that a failed write never
// leaves a half-written file at path. A file that is at temporary already (another writer's) is
// not touched: the write fails. On failure no temporary file is left behind and `reason` holds the
// system's words for why.
bool WriteFileThroughTemporary(std::u16string_view path, std::u16string_view temporary, std::string_view data,
                               std::u16string& reason);

}  // namespace platform
