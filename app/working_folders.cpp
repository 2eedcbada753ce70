#include "app/working_folders.h"

#include "app/product_key.h"
#include "platform/folders.h"
#include "platform/path_append.h"
#include "platform/tick.h"

namespace {

constexpr int kFurtherAttempts = 5;
constexpr uint32_t kRetryPauseMs = 20;

}  // namespace

WorkingFolders ResolveFolders() {
  const std::u16string userData = OpenProductKey().ReadString(kUserDataPathValue);
  WorkingFolders folders;
  if (!userData.empty()) {
    folders.upgraderFolder = platform::PathAppend(userData, u"Default/upgrade/");
    folders.downloadFolder = platform::PathAppend(folders.upgraderFolder, u"files");
  } else {
    const std::u16string appData = platform::LocalAppDataFolder();
    folders.upgraderFolder = platform::PathAppend(appData, u"Lorvane/Vesk/");
    folders.downloadFolder = platform::PathAppend(appData, u"Lorvane/Vesk/upgrade/");
  }
  if (!platform::DirectoryExists(folders.downloadFolder)) {
    CreateFolderWithRetries(folders.downloadFolder, platform::CreateDirectoryW);
  }
  return folders;
}

bool CreateFolderWithRetries(std::u16string_view path, const std::function<bool(std::u16string_view)>& create) {
  if (create(path)) return true;
  for (int attempt = 0; attempt < kFurtherAttempts; ++attempt) {
    if (create(path)) return true;
    platform::Sleep(kRetryPauseMs);
  }
  return false;
}
