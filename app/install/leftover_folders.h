#pragma once
// The folders "upgrade" and "files" that older upgraders left beside their program. Only such
// leftovers go: whatever this upgrader or the browser still uses stays.
#include <filesystem>
#include <vector>

#include "app/working_folders.h"

// What no clean-up may remove, nor a folder that holds it.
struct LiveFiles {
  // The running program, the upgrader folder, the download folder.
  std::vector<std::filesystem::path> paths;
  // The file name ("upname") of an installer waiting for the browser's next start; empty for none.
  std::filesystem::path deferredInstaller;
};

// Removes "upgrade" and "files" in programFolder, with everything in them, where each is a folder
// itself (not a link, not a file), is none of the live paths, holds none of them and holds no file
// of the deferred installer's name. A folder whose state cannot be read stays. False when a folder
// that should go could not be removed completely. An empty programFolder removes nothing.
bool RemoveLeftoverFolders(const std::filesystem::path& programFolder, const LiveFiles& live);

// The clean-up after a check that found nothing to install: beside the running program, keeping the
// program, this run's working folders and the installer that the product's "upname" names. Removes
// nothing when the system cannot name the running program.
bool RemoveLeftoverFoldersBesideProgram(const WorkingFolders& folders);
