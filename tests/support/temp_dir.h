#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() : path_(platform::ToFsPath(platform::CreateTemporaryFolder(u"vesk-test-"))) {}
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The name is UTF-8 text (a narrow path would be read in the ANSI code page on Windows).
  std::filesystem::path Write(const std::string& name, const std::string& content) const {
    const auto file = path_ / platform::ToFsPath(platform::Utf8ToUtf16(name));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// Bytes that differ at every offset, so a misplaced range shows.
inline std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A path as the UTF-16 text the code under test takes.
inline std::u16string PathText(const std::filesystem::path& path) { return platform::FromFsPath(path); }

// A path text written with "/" between its parts, in the host's separators.
inline std::u16string HostSeparators(std::u16string text) {
  std::replace(text.begin(), text.end(), u'/', platform::kPathSeparator);
  return text;
}

// A file's bytes; empty when it cannot be read.
inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes text as the whole file, creating the folders on the way.
inline void WriteFileContents(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testsupport
