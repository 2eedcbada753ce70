#pragma once
// Per-user folders of the host and the few folder operations the product needs.
#include <string>
#include <string_view>

namespace platform {

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// "<home>/.config". The empty text when no home folder can be found. Not created here.
std::u16string UserConfigFolder();

// The per-user data folder: $XDG_DATA_HOME when it is an absolute path, else "<home>/.local/share".
// The empty text when no home folder can be found. Not created here.
std::u16string UserDataFolder();

// The per-user, non-roaming application-data folder: UserDataFolder(), created (with its parents)
// when missing. The empty text when it cannot be determined.
std::u16string LocalAppDataFolder();

// Creates a folder and its missing parents, private to the user; true when it exists after.
bool CreateFolderTree(std::u16string_view path);

// Creates one folder level; false when it exists already or its parent is missing.
bool CreateDirectoryW(std::u16string_view path);
bool DirectoryExists(std::u16string_view path);
// Removes a folder that is empty; false when it is not empty, not a folder or cannot be removed.
bool RemoveDirectoryW(std::u16string_view path);

// Creates a new folder that only the user can open, with a unique name that starts with prefix, in
// the folder for temporary files ($TMPDIR when it is an absolute path, else /tmp). Its path, or the
// empty text when it cannot be created. The caller removes it.
std::u16string CreateTemporaryFolder(std::u16string_view prefix);

}  // namespace platform
