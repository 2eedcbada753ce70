#include "tests/support/user_folders.h"

#include "platform/folders.h"
#include "platform/paths.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace testsupport {
namespace {

// Where the shell looks for the user's folders before it falls back to the profile's defaults.
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

bool NameLocalAppData(const std::filesystem::path& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::wstring text = folder.wstring();
  const bool named =
      RegSetValueExW(key, L"Local AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return named;
}

}  // namespace

TemporaryUserFolders::TemporaryUserFolders() {
  const std::u16string folder = platform::CreateTemporaryFolder(u"vesk-home-");
  if (folder.empty()) return;
  root_ = platform::ToFsPath(folder);
  std::error_code error;
  // A private registry without the shell folder would leave the user's own in place.
  if (!registry_.ready() || !std::filesystem::create_directory(data(), error) || !NameLocalAppData(data())) {
    std::filesystem::remove_all(root_, error);
    root_.clear();
  }
}

bool TemporaryUserFolders::NameDataFolder(const std::filesystem::path& folder) {
  return !root_.empty() && NameLocalAppData(folder);
}

TemporaryUserFolders::~TemporaryUserFolders() {
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

}  // namespace testsupport
