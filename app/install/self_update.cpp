#include "app/install/self_update.h"

#include <filesystem>

#include "app/install/signer_check.h"
#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "app/version_text.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/program_start.h"
#include "platform/strings.h"
#include "platform/tick.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kUpgraderFileName = u"upgrade.exe";
constexpr uint32_t kLookPauseMs = 100;
constexpr int kMostLooks = 50;
constexpr int kLooksThatStillStart = 9;

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Deletes a file, never a folder.
void DeleteFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

}  // namespace

void RunSelfUpdateStep(std::u16string_view downloadFolder, std::u16string_view upgraderFolder) {
  const std::u16string downloaded = platform::PathAppend(downloadFolder, kUpgraderFileName);
  const std::u16string installed = std::u16string(upgraderFolder) + std::u16string(kUpgraderFileName);
  const std::u16string newVersion = GetProductVersion(downloaded);
  const std::u16string installedVersion = GetProductVersion(installed);
  const bool isSigned = CheckSignerOrDelete(downloaded);
  if (!UpdateEntries.empty() && newVersion == UpdateEntries.front().version &&
      IsVersionOlder(installedVersion, newVersion) && isSigned) {
    platform::StartProgram(downloaded, CommandLine + u" -resetnew");
  }
}

std::u16string SelfInstallTarget(std::u16string_view userDataPath) {
  if (userDataPath.empty()) return {};
  return platform::PathAppend(platform::PathAppend(platform::PathAppend(userDataPath, u"Default"), u"upgrade"),
                              kUpgraderFileName);
}

void InstallSelf() {
  const std::u16string target = SelfInstallTarget(OpenProductKey().ReadString(kUserDataPathValue));
  if (target.empty()) return;
  InstallSelfTo(platform::Utf8ToUtf16(platform::ExecutablePath()), target, CommandLine);
}

void InstallSelfTo(std::u16string_view source, std::u16string_view target, std::u16string_view parameters,
                   uint32_t oldCopyWaitLimitMs) {
  const fs::path from(platform::Utf16ToUtf8(source));
  const fs::path to(platform::Utf16ToUtf8(target));
  for (uint32_t waited = 0; Exists(to); waited += kLookPauseMs) {
    if (waited >= oldCopyWaitLimitMs) return;
    platform::Sleep(kLookPauseMs);
    DeleteFile(to);
  }
  std::error_code ec;
  fs::copy_file(from, to, ec);
  int looks = 0;
  while (!Exists(to) && looks < kMostLooks) {
    platform::Sleep(kLookPauseMs);
    ++looks;
  }
  if (Exists(to) && looks <= kLooksThatStillStart) platform::StartProgram(target, parameters);
}
