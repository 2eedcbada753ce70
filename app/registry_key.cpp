/*
 * Reads, writes and deletes the values of one registry key. OpenKey keeps only the path, not the
 * handle; each later operation opens the key again with the access it needs, so it can fail even
 * after a successful OpenKey. The outcome of the latest registry call is left in status.
 */
#include "app/registry_key.h"

namespace {

constexpr size_t kMaxReadBytes = 1024;
constexpr size_t kMaxWriteLength = 255;

// The text up to the first zero unit (or the end of the data).
std::u16string FirstText(const std::vector<uint8_t>& data) {
  std::u16string text;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == u'\0') break;
    text += unit;
  }
  return text;
}

}  // namespace

bool RegistryKey::OpenKey(std::u16string_view keyPath, bool create) {
  // Only one leading backslash is dropped: "\Software\A" is opened and remembered as "Software\A".
  if (keyPath.starts_with(u'\\')) keyPath.remove_prefix(1);
  platform::RegistryKeyHandle key;
  status = create ? platform::CreateRegistryKey(root, keyPath, platform::kKeyAllAccess | extraAccess, &key)
                  : platform::OpenRegistryKey(root, keyPath, platform::kKeyRead | extraAccess, &key);
  if (status != platform::kErrorSuccess) return false;
  Flush(key);
  // Set only on success, so a failed OpenKey leaves the object on its earlier path.
  path = std::u16string(keyPath);
  return true;
}

std::u16string RegistryKey::ReadString(std::u16string_view name, std::u16string_view defaultText) {
  platform::RegistryKeyHandle key;
  if (!Open(platform::kKeyRead, &key)) return std::u16string(defaultText);
  platform::RegistryValue value;
  status = platform::QueryRegistryValue(key, name, &value);
  // 1024 bytes, or 512 UTF-16 units, still pass. A larger value gives the default text although
  // status reports success.
  if (status != platform::kErrorSuccess || value.data.size() > kMaxReadBytes) return std::u16string(defaultText);
  if (value.type != platform::kRegSz && value.type != platform::kRegExpandSz && value.type != platform::kRegMultiSz) {
    return std::u16string(defaultText);
  }
  // Of a multi-string value only the first string is returned.
  return FirstText(value.data);
}

bool RegistryKey::WriteString(std::u16string_view name, std::u16string_view text) {
  // 254 units is the longest text written; a longer one is refused before any registry call,
  // leaving status unchanged.
  if (text.size() >= kMaxWriteLength) return false;
  platform::RegistryKeyHandle key;
  if (!Open(platform::kKeyWrite, &key)) return false;
  status = platform::SetRegistryValue(key, name, platform::kRegSz, platform::RegistryTextData(text));
  if (status != platform::kErrorSuccess) return false;
  Flush(key);
  return true;
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
  platform::RegistryKeyHandle key;
  // Deleting a value needs no more than the right to set values.
  if (!Open(platform::kKeySetValue, &key)) return false;
  status = platform::DeleteRegistryValue(key, name);
  return status == platform::kErrorSuccess;
}

bool RegistryKey::Open(uint32_t access, platform::RegistryKeyHandle* key) {
  status = platform::OpenRegistryKey(root, path, access | extraAccess, key);
  return status == platform::kErrorSuccess;
}

void RegistryKey::Flush(const platform::RegistryKeyHandle& key) {
  // The flush result replaces status but not the caller's return value: WriteString still returns
  // true when only the flush fails.
  if (!noFlush) status = platform::FlushRegistryKey(key);
}
