#pragma once
// Helpers of the manifest tests: enciphering plain texts and reading bodies the way the upgrader does.
#include <deque>
#include <string>
#include <string_view>

#include "app/manifest/manifest_cipher.h"
#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_reader.h"
#include "app/manifest/update_entry.h"

namespace manifesttest {

inline constexpr std::string_view kKey = "Tk3#9qLw-the rest of the key text is not used";
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::u16string_view kDownloadBase = u"http://dl.example";

inline std::string Encipher(std::string_view plain, std::string_view key = kKey) {
  return EncipherManifestText(plain, ManifestDesKey(key)).value();
}

// A plain UTF-8 manifest text with its mark.
inline std::string Utf8Text(std::string_view xml) { return std::string(kUtf8Mark) + std::string(xml); }

inline std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

struct Reading {
  bool found = false;
  ManifestTexts texts;
  std::deque<UpdateEntry> entries;
};

// Reads a received body as the fetch does: deciphering on, with the given key.
inline Reading Read(std::string_view body, std::string_view key = kKey) {
  ManifestReader reader;
  reader.SetKey(key);
  reader.SetDeciphering(true);
  Reading reading;
  reading.found = ReadManifest(reader, body, kDownloadBase, reading.texts, reading.entries);
  return reading;
}

// An enciphered UTF-8 manifest holding the given children of UpdateList.
inline Reading ReadChildren(std::string_view children) {
  return Read(Encipher(Utf8Text("<UpdateList>" + std::string(children) + "</UpdateList>")));
}

}  // namespace manifesttest
