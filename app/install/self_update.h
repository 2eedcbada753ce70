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

// How long the self-installation waits for an old copy that cannot be deleted (for example one
// whose process is still ending) before it gives up without copying.
inline constexpr uint32_t kOldCopyWaitLimitMs = 30000;

// "<userData>/Default/upgrade/upgrade.exe"; empty without a user-data folder, since a relative
// target would land wherever the process happens to run.
std::u16string SelfInstallTarget(std::u16string_view userDataPath);

// The "-resetnew" start: copies the running executable over the installed copy under the product
// value "UserData_Path" and starts that copy with CommandLine. Does nothing when the value is empty.
void InstallSelf();

// The steps of InstallSelf: deletes the old target (waiting 100 ms before each try, at most
// oldCopyWaitLimitMs in all), copies source to target, and starts target with parameters when it
// exists right after the copy or appears within the next 9 looks 100 ms apart (50 looks at most).
void InstallSelfTo(std::u16string_view source, std::u16string_view target, std::u16string_view parameters,
                   uint32_t oldCopyWaitLimitMs = kOldCopyWaitLimitMs);
