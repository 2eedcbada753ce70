#pragma once
// The small key object through which the upgrader reads and writes its per-user registry values.
// Failures are silent: reads give the caller's default, writes and deletes answer false, and the
// status field keeps the result code of the last registry call.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"

class RegistryKey {
 public:
  long status = platform::kErrorSuccess;
  // Added to the access of every open (platform::kKeyWow64_64Key for the 64-bit view).
  uint32_t extraAccess = 0;
  platform::RegistryRoot root = platform::RegistryRoot::kCurrentUser;
  // Leaves keys unflushed after changes.
  bool noFlush = false;
  // The key path remembered by OpenKey; the other operations open and close it each time.
  std::u16string path;

  // A leading "\" of path is dropped. With create the key is created when missing.
  bool OpenKey(std::u16string_view path, bool create);
  // Only REG_SZ, REG_EXPAND_SZ (unexpanded) and the first text of REG_MULTI_SZ are read, and only
  // when the value's data fits 1,024 bytes.
  std::u16string ReadString(std::u16string_view name, std::u16string_view defaultText = {});
  // Stores REG_SZ; only texts shorter than 255 characters.
  bool WriteString(std::u16string_view name, std::u16string_view text);
  bool DeleteValue(std::u16string_view name);

 private:
  bool Open(uint32_t access, platform::RegistryKeyHandle* key);
  void Flush(const platform::RegistryKeyHandle& key);
};
