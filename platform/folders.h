#pragma once
// Per-user folders of the host and the few folder operations the product needs.
#include <string>
#include <string_view>

namespace platform {

// The per-user, non-roaming application-data folder: UserDataFolder(), created (with its parents)
// when missing. The empty text when it cannot be determined.
std::u16string LocalAppDataFolder();

// Creates a folder and its missing parents, private to the user; true when it exists after.
bool CreateFolderTree(std::u16string_view path);

// Creates one folder level; false when it exists already or its parent is missing.
bool CreateDirectoryW(std::u16string_view path);
bool DirectoryExists(std::u16string_view path);

}  // namespace platform
