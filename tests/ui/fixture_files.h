#pragma once
// Files the resource tests make: temporary folders, PNG images with exact pixels, zip archives.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

// A new empty folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the resource manager's root: a UTF-16 path ending in a separator.
  std::u16string root() const;
  // Writes a file below the folder, creating its folders.
  void Write(const std::string& relative, const std::string& content) const;
  void Write(const std::string& relative, const std::vector<uint8_t>& content) const;

 private:
  std::filesystem::path path_;
};

// A PNG (8-bit RGBA) of straight-alpha pixels 0xAARRGGBB, rows from the top.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& argb);

struct ZipEntry {
  std::string name;
  std::vector<uint8_t> data;
};
// A zip archive of the entries, deflated or stored.
std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries, bool stored = false);

std::vector<uint8_t> Bytes(const std::string& text);
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Runs in another current folder while it lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& path);
  ~CurrentFolder();

 private:
  std::filesystem::path previous_;
};

}  // namespace uitest
