/*
 * Deletes two named folders beside a program, but only once nothing live is found to depend on
 * them. RemoveLeftoverFoldersBesideProgram gathers what must stay, RemoveLeftoverFolders puts each
 * candidate to IsLeftover, and Holds climbs from a live path towards the root looking for the
 * candidate. Whatever cannot be read counts as in use, so doubt keeps a folder.
 */
#include "app/install/leftover_folders.h"

#include <optional>
#include <string_view>
#include <system_error>

#include "app/install/installer_launch.h"
#include "app/product_key.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kLeftoverNames[] = {u"upgrade", u"files"};

// What lies at path, links not followed; nullopt when that cannot be read.
std::optional<fs::file_type> TypeAt(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  // A missing path can set ec as well, so this test must come before the error test, or missing
  // would be taken for unreadable.
  if (status.type() == fs::file_type::not_found) return fs::file_type::not_found;
  if (ec || status.type() == fs::file_type::none) return std::nullopt;
  return status.type();
}

// Whether live is folder or lies below it, by name and by identity (a link or a second mount may
// lead to the same folder). Anything that cannot be read counts as held.
bool Holds(const fs::path& folder, const fs::path& live) {
  std::error_code ec;
  const fs::path canonicalFolder = fs::canonical(folder, ec);
  if (ec) return true;
  // The live path need not exist yet: its existing part is resolved and the rest kept as written.
  fs::path step = fs::weakly_canonical(live, ec);
  if (ec) return true;
  for (;;) {
    if (step == canonicalFolder) return true;
    const std::optional<fs::file_type> type = TypeAt(step);
    if (!type) return true;
    // Comparing identity fails for a missing path, so steps that do not exist are compared by name
    // only.
    if (*type != fs::file_type::not_found) {
      const bool same = fs::equivalent(step, canonicalFolder, ec);
      if (ec || same) return true;
    }
    const fs::path parent = step.parent_path();
    // The root is its own parent, which ends the climb.
    if (parent == step || parent.empty()) return false;
    step = parent;
  }
}

bool IsLeftover(const fs::path& folder, const LiveFiles& live) {
  if (TypeAt(folder) != fs::file_type::directory) return false;
  for (const fs::path& path : live.paths) {
    if (!path.empty() && Holds(folder, path)) return false;
  }
  // An unreadable state is nullopt and not equal to not_found, so it keeps the folder.
  return live.deferredInstaller.empty() || TypeAt(folder / live.deferredInstaller) == fs::file_type::not_found;
}

}  // namespace

bool RemoveLeftoverFolders(const fs::path& programFolder, const LiveFiles& live) {
  if (programFolder.empty()) return true;
  bool complete = true;
  for (const std::u16string_view name : kLeftoverNames) {
    const fs::path folder = programFolder / platform::ToFsPath(name);
    if (!IsLeftover(folder, live)) continue;
    std::error_code ec;
    fs::remove_all(folder, ec);
    // A failure is remembered, but the next folder is still tried.
    complete = complete && !ec;
  }
  return complete;
}

bool RemoveLeftoverFoldersBesideProgram(const WorkingFolders& folders) {
  const fs::path program = platform::ToFsPath(platform::ExecutablePath());
  if (program.empty()) return true;
  LiveFiles live;
  live.paths = {program, platform::ToFsPath(folders.upgraderFolder), platform::ToFsPath(folders.downloadFolder)};
  live.deferredInstaller = platform::ToFsPath(OpenProductKey().ReadString(kInstallerNameValue));
  return RemoveLeftoverFolders(program.parent_path(), live);
}
