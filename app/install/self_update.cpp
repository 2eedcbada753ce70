/*
 * Replaces the installed upgrader in two runs of the program. RunSelfUpdateStep examines the
 * download and starts it with "-resetnew"; InstallSelf, in that new process, works out source and
 * target, and InstallSelfTo copies, swaps and starts.
 */
#include "app/install/self_update.h"

#include <filesystem>

#include "app/install/signer_check.h"
#include "app/manifest/update_entry.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "app/version_text.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/program_start.h"
#include "platform/tick.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kUpgraderFileName = u"upgrade.exe";
constexpr uint32_t kRetryPauseMs = 100;

}  // namespace

void RunSelfUpdateStep(std::u16string_view downloadFolder, std::u16string_view upgraderFolder) {
  const std::u16string downloaded = platform::PathAppend(downloadFolder, kUpgraderFileName);
  // Joined without a separator, so upgraderFolder must already end with one.
  const std::u16string installed = std::u16string(upgraderFolder) + std::u16string(kUpgraderFileName);
  const std::u16string newVersion = GetProductVersion(downloaded);
  const std::u16string installedVersion = GetProductVersion(installed);
  // The check can delete the download, so its version is read beforehand. It runs whatever the
  // versions are.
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
  const std::u16string source = platform::ExecutablePath();
  if (target.empty() || source.empty()) return;
  InstallSelfTo(source, target, CommandLine);
}

void InstallSelfTo(std::u16string_view source, std::u16string_view target, std::u16string_view parameters,
                   uint32_t oldCopyWaitLimitMs) {
  // When the target does not exist yet, the comparison sets ec and returns false, so a first
  // installation goes on to the copy.
  std::error_code ec;
  // Started from the installed place: this copy is already installed.
  if (fs::equivalent(platform::ToFsPath(source), platform::ToFsPath(target), ec)) {
    platform::StartProgram(target, parameters);
    return;
  }
  const std::u16string copy = platform::WriteCopyBeside(source, target);
  if (copy.empty()) return;
  // Counts only the pauses, not the time the moves take. With a limit of 30000 there are 301 tries
  // and 300 pauses; with 0 there is a single try.
  for (uint32_t waited = 0; !platform::MoveFileReplacing(copy, target); waited += kRetryPauseMs) {
    if (waited >= oldCopyWaitLimitMs) {
      // The temporary copy is removed on giving up, and the old target is not started.
      platform::DeleteFileW(copy);
      return;
    }
    platform::Sleep(kRetryPauseMs);
  }
  platform::StartProgram(target, parameters);
}
