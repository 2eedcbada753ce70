#pragma once
// The per-user registry: keys named by "\"-separated paths holding typed values. Calls answer Win32
// result codes; key and value names match without regard to ASCII case. A change is made whole or
// not at all, and processes that change different values all keep theirs.
//
// Windows: the registry under HKEY_CURRENT_USER (RegCreateKeyExW, RegOpenKeyExW, RegQueryValueExW,
// RegSetValueExW, RegDeleteValueW, RegFlushKey, RegCloseKey).
// Linux: one text file per user, $XDG_CONFIG_HOME/Lorvane/Vesk/registry.ini (format in
// platform/README.md), changed read-modify-write under an exclusive lock file and replaced
// atomically, in platform/linux/posix/registry.cpp and registry_document.cpp.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorWriteFault = 29;
inline constexpr long kErrorReadFault = 30;
inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorKeyDeleted = 1018;

// Access bits of an open key (Win32 values). The WOW64 view bits choose the 64-bit or the 32-bit
// view where the system keeps two; where it keeps one (Linux) they are accepted and select nothing.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyWrite = 0x20006;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;
inline constexpr uint32_t kKeyWow64_64Key = 0x0100;
inline constexpr uint32_t kKeyWow64_32Key = 0x0200;

// Value types (Win32 numbers); any other number is stored as well.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegQword = 11;

enum class RegistryRoot { kCurrentUser };

// A value as Windows keeps it: texts are UTF-16LE code units, each followed by a zero unit
// (REG_MULTI_SZ adds one more zero unit after the last text).
struct RegistryValue {
  uint32_t type = kRegNone;
  std::vector<uint8_t> data;
};

// An open key: what it names and what it may do. Nothing to release.
struct RegistryKeyHandle {
  RegistryRoot root = RegistryRoot::kCurrentUser;
  std::u16string path;
  uint32_t access = 0;
};

// Creates the key and its parents when missing; the empty path is the root itself.
long CreateRegistryKey(RegistryRoot root, std::u16string_view path, uint32_t access, RegistryKeyHandle* key);
// Opens an existing key; kErrorFileNotFound when there is none.
long OpenRegistryKey(RegistryRoot root, std::u16string_view path, uint32_t access, RegistryKeyHandle* key);
long QueryRegistryValue(const RegistryKeyHandle& key, std::u16string_view name, RegistryValue* value);
long SetRegistryValue(const RegistryKeyHandle& key, std::u16string_view name, uint32_t type,
                      std::span<const uint8_t> data);
long DeleteRegistryValue(const RegistryKeyHandle& key, std::u16string_view name);
// Makes the completed changes of the key durable, as RegFlushKey does.
long FlushRegistryKey(const RegistryKeyHandle& key);

// Text data in the stored layout: the code units and a terminating zero.
std::vector<uint8_t> RegistryTextData(std::u16string_view text);

}  // namespace platform
