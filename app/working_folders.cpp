/*
 * Derives both folders from the user-data path in the product key, or from the local
 * application-data folder, and tries to create the download folder when it is missing.
 * CreateFolderWithRetries takes the creating call as a parameter, so its retry logic is not tied
 * to the real file system.
 */
#include "app/working_folders.h"

#include <initializer_list>

#include "app/product_key.h"
#include "platform/folders.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/tick.h"

namespace {

constexpr int kFurtherAttempts = 5;
constexpr uint32_t kRetryPauseMs = 20;

// The folder the levels name below folder, with the trailing separator that the folder texts keep.
std::u16string FolderBelow(std::u16string folder, std::initializer_list<std::u16string_view> levels) {
  for (const std::u16string_view level : levels) folder = platform::PathAppend(folder, level);
  return folder + platform::kPathSeparator;
}

}  // namespace

WorkingFolders ResolveFolders() {
  const std::u16string userData = OpenProductKey().ReadString(kUserDataPathValue);
  WorkingFolders folders;
  if (!userData.empty()) {
    folders.upgraderFolder = FolderBelow(userData, {u"Default", u"upgrade"});
    // Has no separator at the end, unlike the download folder of the fallback below.
    folders.downloadFolder = platform::PathAppend(folders.upgraderFolder, u"files");
  } else {
    const std::u16string appData = platform::LocalAppDataFolder();
    folders.upgraderFolder = FolderBelow(appData, {u"Lorvane", u"Vesk"});
    folders.downloadFolder = FolderBelow(appData, {u"Lorvane", u"Vesk", u"upgrade"});
  }
  if (!platform::DirectoryExists(folders.downloadFolder)) {
    CreateFolderWithRetries(folders.downloadFolder, platform::CreateDirectoryW);
  }
  return folders;
}

bool CreateFolderWithRetries(std::u16string_view path, const std::function<bool(std::u16string_view)>& create) {
  if (create(path)) return true;
  // The first retry follows at once and a pause comes after each failed one, so a complete failure
  // costs 6 calls and 5 pauses, about 100 ms in all.
  for (int attempt = 0; attempt < kFurtherAttempts; ++attempt) {
    if (create(path)) return true;
    platform::Sleep(kRetryPauseMs);
  }
  return false;
}
