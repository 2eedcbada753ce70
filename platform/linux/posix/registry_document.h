#pragma once
// The text form of the per-user registry (one file, format in platform/README.md), read into sections and
// values and written back. Lines that are not understood (comments, hand-made mistakes) are kept
// as they stand, in place.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform {

class RegistryDocument {
 public:
  static RegistryDocument Parse(std::string_view text);
  std::string Serialize() const;

  // True for the root (empty path), a key with a section, and a parent of such a key.
  bool KeyExists(std::u16string_view path) const;
  const RegistryValue* FindValue(std::u16string_view path, std::u16string_view name) const;
  // Adds an empty section; false when the key has one already.
  bool AddKey(std::u16string_view path);
  void SetValue(std::u16string_view path, std::u16string_view name, RegistryValue value);
  bool DeleteValue(std::u16string_view path, std::u16string_view name);

 private:
  struct Line {
    bool isValue = false;
    std::string raw;
    std::u16string name;
    RegistryValue value;
  };
  struct Section {
    std::u16string path;
    std::vector<Line> lines;
  };

  Section* FindSection(std::u16string_view path);
  const Section* FindSection(std::u16string_view path) const;

  std::vector<std::string> preamble_;
  std::vector<Section> sections_;
};

}  // namespace platform
