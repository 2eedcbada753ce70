#pragma once
// The per-user folders the product keeps its files in, and the few folder operations it needs. A
// folder that the system cannot name is the empty text: nothing falls back to the current
// directory.
//
// Windows: SHGetKnownFolderPath (FOLDERID_LocalAppData, KF_FLAG_CREATE), CreateDirectoryW,
// RemoveDirectoryW, GetFileAttributesW and GetTempPathW.
// Linux: the XDG base directories ($XDG_CONFIG_HOME and $XDG_DATA_HOME when absolute, else below
// the home folder), mkdir, rmdir and mkdtemp, in platform/linux/posix/folders.cpp.
#include <string>
#include <string_view>

namespace platform {

// The per-user, non-roaming application-data folder, created (with its parents) when missing. The
// empty text when it cannot be determined or created.
std::u16string LocalAppDataFolder();

// Creates a folder and its missing parents, private to the user; true when it exists after.
bool CreateFolderTree(std::u16string_view path);

// Creates one folder level; false when it exists already or its parent is missing.
bool CreateDirectoryW(std::u16string_view path);
bool DirectoryExists(std::u16string_view path);
// Removes a folder that is empty; false when it is not empty, not a folder or cannot be removed.
bool RemoveDirectoryW(std::u16string_view path);

// Creates a new folder that only the user can open, with a unique name that starts with prefix, in
// the system's folder for temporary files (Windows: the user's, from GetTempPathW; Linux: $TMPDIR
// when it is an absolute path, else /tmp). Its path, or the empty text when it cannot be created.
// The caller removes it.
std::u16string CreateTemporaryFolder(std::u16string_view prefix);

}  // namespace platform
