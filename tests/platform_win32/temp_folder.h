#pragma once
// A fresh folder with a Chinese name under the system's temporary folder, removed with everything
// in it: every file call under test takes a path that the ANSI code page cannot carry.
#include <cstdint>
#include <filesystem>
#include <string>

namespace wintest {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Without a trailing separator; empty when no folder could be made.
  const std::u16string& path() const { return path_; }
  // path() joined with name by one separator.
  std::u16string operator/(std::u16string_view name) const;

 private:
  std::u16string path_;
};

// Writes the bytes as the whole file; false when it could not.
bool WriteFile(const std::u16string& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::u16string& path);

// A name that no other test and no other run of the suite uses at the same time.
std::u16string UniqueName(std::u16string_view stem);

}  // namespace wintest
