#pragma once
// The upgrader's self-update: the installed copy lives in the browser's user data.
#include <cstdint>
#include <string>
#include <string_view>

// Called when the upgrader's own download has finished: starts the downloaded
// "<downloadFolder>/upgrade.exe" with CommandLine followed by " -resetnew" when its product version
// is exactly the version the first manifest entry announces, the installed
// "<upgraderFolder>upgrade.exe" is older, and the download carries the maker's signature.
// Otherwise starts nothing; a download without the maker's signature is deleted.
void RunSelfUpdateStep(std::u16string_view downloadFolder, std::u16string_view upgraderFolder);

// How long the self-installation keeps trying to put its copy in place of an old one that cannot
// be replaced before it gives up, leaving the old one.
inline constexpr uint32_t kOldCopyWaitLimitMs = 30000;

// "<userData>/Default/upgrade/upgrade.exe"; empty without a user-data folder, since a relative
// target would land wherever the process happens to run.
std::u16string SelfInstallTarget(std::u16string_view userDataPath);

// The "-resetnew" start: puts a copy of the running executable in place of the installed copy under
// the product value "UserData_Path" and starts that copy with CommandLine. Does nothing when the
// value is empty or the system cannot name the running executable.
void InstallSelf();

// The steps of InstallSelf. A source that is the target itself is already installed: it is only
// started. Otherwise a whole copy of source is written beside target under a temporary name and
// renamed over it (tried again every 100 ms for at most oldCopyWaitLimitMs), so that target is at
// every moment the old copy or the new one; then target is started with parameters. A copy that
// fails starts nothing and leaves the old copy as it was.
void InstallSelfTo(std::u16string_view source, std::u16string_view target, std::u16string_view parameters,
                   uint32_t oldCopyWaitLimitMs = kOldCopyWaitLimitMs);
