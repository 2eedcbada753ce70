// A file held open is marked for deletion at the next start of Windows: the mark is the pair of
// names (the file, then an empty one) that the system keeps in PendingFileRenameOperations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";

std::vector<std::wstring> PendingOperations() {
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kPendingValue, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kPendingValue, RRF_RT_REG_MULTI_SZ, nullptr, data.data(),
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  // Each name ends with a zero; an empty name (the deletion's target) is a zero alone. The list
  // ends where the data does.
  std::vector<std::wstring> names;
  const size_t units = size / sizeof(wchar_t);
  for (size_t at = 0; at + 1 < units;) {
    const std::wstring name(data.data() + at);
    names.push_back(name);
    at += name.size() + 1;
  }
  return names;
}

// Takes the pairs naming file out of the machine's list again, so that nothing of the test waits
// for a restart.
void ForgetMarks(const std::wstring& marked) {
  const std::vector<std::wstring> names = PendingOperations();
  std::wstring kept;
  for (size_t i = 0; i + 1 < names.size(); i += 2) {
    if (names[i] != marked) kept += names[i] + L'\0' + names[i + 1] + L'\0';
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (kept.empty()) {
    RegDeleteValueW(key, kPendingValue);
  } else {
    kept += L'\0';
    RegSetValueExW(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                   static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

class RestartDeletionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    file_ = platform::ToFsPath(folder_ / u"本地存储.localstorage.1234.tmp");
    marked_ = L"\\??\\" + file_.wstring();
  }
  void TearDown() override {
    ForgetMarks(marked_);
  }

  wintest::TempFolder folder_;
  fs::path file_;
  std::wstring marked_;
};

TEST_F(RestartDeletionTest, FileHeldOpenIsMarkedForDeletionAtRestart) {
  // Held as a browser holds its database: no one else may delete it now.
  const HANDLE held = CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(platform::DeleteFileW(platform::FromFsPath(file_)));
  const bool marked = platform::DeleteFileAtRestart(platform::FromFsPath(file_));
  const DWORD error = GetLastError();
  CloseHandle(held);
  if (!marked && error == ERROR_ACCESS_DENIED) GTEST_SKIP() << "the marks of the machine need an administrator";
  ASSERT_TRUE(marked);

  const std::vector<std::wstring> names = PendingOperations();
  bool found = false;
  for (size_t i = 0; i + 1 < names.size(); i += 2) found |= names[i] == marked_ && names[i + 1].empty();
  EXPECT_TRUE(found);
  // Only marked: the file stays until the restart.
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(RestartDeletionTest, NoPathNoMark) { EXPECT_FALSE(platform::DeleteFileAtRestart(u"")); }

}  // namespace
