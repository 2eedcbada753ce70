/*
 * Finds the user's configuration and data folders and creates, tests and removes directories. The
 * XDG variable is tried first, then a fixed path under the home folder, which comes from HOME or
 * else the password database. When none of these gives an absolute path the result is empty, which
 * callers must check.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/linux/extensions.h"
#include "platform/strings.h"

namespace platform {
namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

// The XDG rule: the variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + underHome;
}

}  // namespace

std::u16string UserConfigFolder() { return Utf8ToUtf16(XdgFolder("XDG_CONFIG_HOME", "/.config")); }

std::u16string UserDataFolder() { return Utf8ToUtf16(XdgFolder("XDG_DATA_HOME", "/.local/share")); }

// Unlike UserDataFolder, this also creates the folder, and returns empty when that fails.
std::u16string LocalAppDataFolder() {
  const std::u16string folder = UserDataFolder();
  if (folder.empty() || !CreateFolderTree(folder)) return {};
  return folder;
}

bool CreateFolderTree(std::u16string_view folder) {
  if (folder.empty()) return false;
  const std::string path = Utf16ToUtf8(folder);
  // The search starts at 1 to skip the root slash. "/a/b" makes "/a", then, with slash at npos,
  // the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st{};
  // EEXIST is also reported for a plain file of that name, so the end result is checked.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectoryW(std::u16string_view path) {
  if (path.empty()) return false;
  // The parent must exist, and a directory that is already there gives false.
  return mkdir(Utf16ToUtf8(path).c_str(), 0777) == 0;
}

bool DirectoryExists(std::u16string_view path) {
  struct stat st{};
  return !path.empty() && stat(Utf16ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveDirectoryW(std::u16string_view path) { return !path.empty() && rmdir(Utf16ToUtf8(path).c_str()) == 0; }

std::u16string CreateTemporaryFolder(std::u16string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/" + Utf16ToUtf8(prefix) + "XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return Utf8ToUtf16(pattern);
}

}  // namespace platform
