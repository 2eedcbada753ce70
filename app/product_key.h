#pragma once
// The product's per-user key, shared with the browser.
#include <string_view>

#include "app/registry_key.h"

inline constexpr std::u16string_view kProductKeyPath = u"Software\\Lorvane\\Vesk";

// The browser's user-data folder, the base of the working folders.
inline constexpr std::u16string_view kUserDataPathValue = u"UserData_Path";
// The browser's install folder; preferred when not empty.
inline constexpr std::u16string_view kInstallNewPathValue = u"Install_NewPath";
// The install folder as older browsers record it, possibly ending in a version folder.
inline constexpr std::u16string_view kInstallPathValue = u"Install_Path";

// Every use opens the key this way, so that it is created when missing.
RegistryKey OpenProductKey();
