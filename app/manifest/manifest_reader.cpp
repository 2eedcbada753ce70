/*
 * Takes received bytes to a selected root element: DocumentText deciphers and decodes, Load parses
 * the result, SelectRoot picks the element. The key and the deciphering flag must be set before
 * Load, the root name before SelectRoot. After a refused Load, SelectRoot still supplies an empty
 * root, so a caller can walk its children without a check.
 */
#include "app/manifest/manifest_reader.h"

#include <algorithm>
#include <optional>

#include "app/manifest/manifest_cipher.h"
#include "platform/strings.h"
#include "platform/wipe_memory.h"

namespace {

using platform::XmlNode;
using platform::XmlNodeKind;

bool StartsWith(std::string_view data, std::string_view prefix) { return data.substr(0, prefix.size()) == prefix; }

// UTF-16LE code units up to the first zero unit; an odd last byte is no unit.
std::u16string Utf16LeUntilZero(std::string_view bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The casts stop sign extension: where char is signed, the bytes E9 00 would otherwise give
    // FFE9 instead of 00E9.
    const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::u16string ManifestText(std::string_view data, std::string_view received) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
  if (StartsWith(data, kUtf8Mark)) {
    const std::string_view rest = data.substr(kUtf8Mark.size());
    // This cut also drops the zero bytes that filled the last cipher block; without a zero, find
    // gives npos and the whole rest is kept.
    return platform::Utf8ToUtf16(rest.substr(0, rest.find('\0')));
  }
  if (StartsWith(data, kUtf16LeMark)) return Utf16LeUntilZero(data.substr(kUtf16LeMark.size()));
  // No mark: the body may have been sent unenciphered as UTF-16LE.
  return Utf16LeUntilZero(received);
}

// A DOM document has exactly one document element and no text beside it; not every platform's
// document refuses several elements and stray text itself.
bool IsOneDocument(const platform::XmlDocument& document) {
  int elements = 0;
  for (XmlNode node = document.FirstChild(); !node.IsNull(); node = node.NextSibling()) {
    if (node.Kind() == XmlNodeKind::kText || node.Kind() == XmlNodeKind::kCData) return false;
    elements += node.Kind() == XmlNodeKind::kElement;
  }
  return elements == 1;
}

}  // namespace

ManifestReader::~ManifestReader() { platform::WipeMemory(key_.data(), key_.size()); }

void ManifestReader::SetKey(std::string_view key) {
  // Wiped first because 8 bytes are always used as the DES key: after an 8-byte key, a 5-byte one
  // would otherwise keep 3 bytes of the old.
  platform::WipeMemory(key_.data(), key_.size());
  std::copy_n(key.begin(), std::min(key.size(), key_.size() - 1), key_.begin());
}

std::string ManifestReader::DocumentText(const void* bytes, size_t length) const {
  const std::string_view received(static_cast<const char*>(bytes), length);
  if (!deciphering_) return platform::Utf16ToUtf8(ManifestText(received, received));
  const std::optional<std::string> deciphered =
      DecipherManifestBody(received, ManifestDesKey(std::string_view(key_.data(), 8)));
  // If deciphering failed, the empty view carries no mark, so ManifestText falls back to the
  // received bytes.
  return platform::Utf16ToUtf8(ManifestText(deciphered ? *deciphered : std::string_view(), received));
}

bool ManifestReader::Load(const void* bytes, size_t length) {
  // The old root belongs to the document about to be replaced; it stays null until SelectRoot.
  root_ = XmlNode();
  if (!document_.Load(DocumentText(bytes, length)) || !IsOneDocument(document_)) {
    document_.Clear();
    return false;
  }
  return true;
}

bool ManifestReader::SelectRoot() {
  for (XmlNode node = document_.FirstChild(); !node.IsNull(); node = node.NextSibling()) {
    if (node.Kind() == XmlNodeKind::kElement && node.Name() == rootName_) {
      root_ = node;
      return true;
    }
  }
  document_.Clear();
  root_ = document_.AppendElement(rootName_);
  return false;
}
