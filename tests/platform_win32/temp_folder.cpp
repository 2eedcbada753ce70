/*
 * Scratch space for the Windows tests: a folder deleted along with its object, whole-file byte
 * access by UTF-16 path, and unique names.
 */
#include "tests/platform_win32/temp_folder.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/folders.h"
#include "platform/paths.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace wintest {

std::u16string UniqueName(std::u16string_view stem) {
  static std::atomic<unsigned> counter{0};
  // The process id separates runs going on at once, the atomic counter separates calls within one:
  // stem "a" in process 1234 first gives "a1234-0".
  const std::string number = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
  return std::u16string(stem) + std::u16string(number.begin(), number.end());
}

TempFolder::TempFolder() : path_(platform::CreateTemporaryFolder(u"vesk-测试 ")) {}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  // With an error_code, remove_all reports a failed deletion here instead of throwing from the
  // destructor.
  std::error_code error;
  std::filesystem::remove_all(platform::ToFsPath(path_), error);
}

std::u16string TempFolder::operator/(std::u16string_view name) const { return path_ + u"\\" + std::u16string(name); }

bool WriteFile(const std::u16string& path, const std::string& bytes) {
  std::ofstream out(platform::ToFsPath(path), std::ios::binary);
  out << bytes;
  // Closing flushes the buffer, so a late write error still shows in fail().
  out.close();
  return !out.fail();
}

std::string ReadFile(const std::u16string& path) {
  std::ifstream in(platform::ToFsPath(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace wintest
