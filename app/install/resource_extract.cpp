#include "app/install/resource_extract.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system_redirection.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/tick.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWriteAttempts = 5;
constexpr uint32_t kAttemptPauseMs = 20;

// Deletes a file, never a folder.
bool DeleteFile(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(path, ec))) return false;
  return fs::remove(path, ec);
}

bool WriteWhole(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// The name the file moves aside to, "<name>.<tick count>.tmp"; empty when something holds it: the
// move must not replace anybody's file (Windows' move would fail there, a POSIX rename would not).
fs::path NameAside(const fs::path& file) {
  fs::path aside = file;
  aside += '.';
  aside += std::to_string(static_cast<int32_t>(platform::GetTickCount()));
  aside += ".tmp";
  std::error_code ec;
  return fs::exists(fs::symlink_status(aside, ec)) ? fs::path() : aside;
}

}  // namespace

bool ExtractResourceToFile(int resourceId, std::u16string_view resourceType, std::u16string_view path) {
  // Under WOW64 the system would send names below its own folders to their 32-bit counterparts;
  // the file goes where the path says.
  const platform::FileSystemRedirectionOff redirectionOff;
  const fs::path file = platform::ToFsPath(path);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec))) {
    // The old file leaves its name before it is deleted: on Windows a file whose holder shares its
    // deletion (a running browser's database) keeps its name until the holder lets go, so deleting
    // it in place would leave no room for the new one. What cannot be deleted stays under the new
    // name until the system next starts, which deletes it where the system keeps such marks.
    const fs::path aside = NameAside(file);
    if (!aside.empty()) fs::rename(file, aside, ec);
    if (aside.empty() || ec) {
      if (!DeleteFile(file)) return false;
    } else if (!DeleteFile(aside)) {
      platform::DeleteFileAtRestart(platform::FromFsPath(aside));
    }
  }
  const std::u16string name = u"#" + platform::Utf8ToUtf16(std::to_string(resourceId));
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    if (attempt > 0) platform::Sleep(kAttemptPauseMs);
    const std::span<const uint8_t> bytes = platform::FindResourceW(name, resourceType);
    if (bytes.data() && WriteWhole(file, bytes)) return true;
  }
  return false;
}
