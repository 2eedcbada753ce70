#include "platform/registry.h"

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

// Our constants are the system's numbers, passed on as they are.
static_assert(kErrorSuccess == ERROR_SUCCESS && kErrorFileNotFound == ERROR_FILE_NOT_FOUND &&
              kErrorAccessDenied == ERROR_ACCESS_DENIED && kErrorInvalidParameter == ERROR_INVALID_PARAMETER &&
              kErrorKeyDeleted == ERROR_KEY_DELETED);
static_assert(kKeyQueryValue == KEY_QUERY_VALUE && kKeySetValue == KEY_SET_VALUE && kKeyRead == KEY_READ &&
              kKeyWrite == KEY_WRITE && kKeyAllAccess == KEY_ALL_ACCESS && kKeyWow64_64Key == KEY_WOW64_64KEY &&
              kKeyWow64_32Key == KEY_WOW64_32KEY);
static_assert(kRegNone == REG_NONE && kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
              kRegDword == REG_DWORD && kRegMultiSz == REG_MULTI_SZ && kRegQword == REG_QWORD);

namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kCurrentUser:
      return HKEY_CURRENT_USER;
  }
  return nullptr;
}

// Closes a key when it goes out of scope.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A handle holds the key's name only; each call opens the key again with the handle's access,
// including its view bits (KEY_WOW64_64KEY), so the system checks that access every time. A key
// that is gone by then answers as a deleted key's handle does.
long Reopen(const RegistryKeyHandle& handle, OpenKey* key) {
  const LSTATUS status =
      RegOpenKeyExW(RootKey(handle.root), WideText(handle.path).c_str(), 0, handle.access, key->out());
  return status == ERROR_FILE_NOT_FOUND ? kErrorKeyDeleted : status;
}

// Names cannot hold a zero unit: the system's calls would end the name there.
bool HasZero(std::u16string_view text) { return text.find(u'\0') != std::u16string_view::npos; }

}  // namespace

long CreateRegistryKey(RegistryRoot root, std::u16string_view path, uint32_t access, RegistryKeyHandle* key) {
  if (HasZero(path)) return kErrorInvalidParameter;
  OpenKey created;
  const LSTATUS status = RegCreateKeyExW(RootKey(root), WideText(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         access, nullptr, created.out(), nullptr);
  if (status == ERROR_SUCCESS) *key = RegistryKeyHandle{root, std::u16string(path), access};
  return status;
}

long OpenRegistryKey(RegistryRoot root, std::u16string_view path, uint32_t access, RegistryKeyHandle* key) {
  if (HasZero(path)) return kErrorInvalidParameter;
  OpenKey opened;
  const LSTATUS status = RegOpenKeyExW(RootKey(root), WideText(path).c_str(), 0, access, opened.out());
  if (status == ERROR_SUCCESS) *key = RegistryKeyHandle{root, std::u16string(path), access};
  return status;
}

long QueryRegistryValue(const RegistryKeyHandle& key, std::u16string_view name, RegistryValue* value) {
  if (HasZero(name)) return kErrorInvalidParameter;
  OpenKey opened;
  if (const long status = Reopen(key, &opened); status != ERROR_SUCCESS) return status;
  const std::wstring wideName = WideText(name);
  std::vector<uint8_t> data(256);
  for (;;) {
    DWORD type = REG_NONE;
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS status = RegQueryValueExW(opened.get(), wideName.c_str(), nullptr, &type, data.data(), &size);
    // The value may grow between two calls: ask again with the size it reported.
    if (status == ERROR_MORE_DATA) {
      data.resize(size > data.size() ? size : data.size() * 2);
      continue;
    }
    if (status != ERROR_SUCCESS) return status;
    data.resize(size);
    *value = RegistryValue{type, std::move(data)};
    return kErrorSuccess;
  }
}

long SetRegistryValue(const RegistryKeyHandle& key, std::u16string_view name, uint32_t type,
                      std::span<const uint8_t> data) {
  if (HasZero(name)) return kErrorInvalidParameter;
  OpenKey opened;
  if (const long status = Reopen(key, &opened); status != ERROR_SUCCESS) return status;
  return RegSetValueExW(opened.get(), WideText(name).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

long DeleteRegistryValue(const RegistryKeyHandle& key, std::u16string_view name) {
  if (HasZero(name)) return kErrorInvalidParameter;
  OpenKey opened;
  if (const long status = Reopen(key, &opened); status != ERROR_SUCCESS) return status;
  return RegDeleteValueW(opened.get(), WideText(name).c_str());
}

long FlushRegistryKey(const RegistryKeyHandle& key) {
  OpenKey opened;
  if (const long status = Reopen(key, &opened); status != ERROR_SUCCESS) return status;
  return RegFlushKey(opened.get());
}

}  // namespace platform
