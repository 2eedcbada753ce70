#include "platform/windows_version.h"

#include <cwchar>

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Ours, but built on <windows.h>.
#include "platform/win32/kernel/run_time_call.h"

namespace platform {
namespace {

// A text value of a local-machine key, read into at most 520 bytes; nothing when the key or a text
// value of that name is missing.
std::optional<std::u16string> ReadMachineText(const wchar_t* keyPath, const wchar_t* name, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return std::nullopt;
  wchar_t text[260] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof text;
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  return FromWide(std::wstring_view(text, wcsnlen(text, size / sizeof(wchar_t))));
}

std::optional<uint32_t> ReadMachineNumber(const wchar_t* keyPath, const wchar_t* name, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD number = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof number;
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof number) return std::nullopt;
  return number;
}

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kProductOptionsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

}  // namespace

WindowsVersionInfo QueryWindowsVersion() {
  WindowsVersionInfo info;
  // GetVersionEx as such: without a manifest that names newer versions, Windows 8.1 and later
  // report 6.2, which the registry texts below then tell apart.
  OSVERSIONINFOEXW extended{};
  extended.dwOSVersionInfoSize = sizeof extended;
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
    info.source = WindowsVersionInfo::Source::kExtended;
    info.platformId = extended.dwPlatformId;
    info.major = extended.dwMajorVersion;
    info.minor = extended.dwMinorVersion;
    info.productType = extended.wProductType;
  } else if (GetVersionExW(&basic)) {
    info.source = WindowsVersionInfo::Source::kBasic;
    info.platformId = basic.dwPlatformId;
    info.major = basic.dwMajorVersion;
    info.minor = basic.dwMinorVersion;
    info.productOptionsType = ReadMachineText(kProductOptionsKey, L"ProductType", 0);
  } else {
    return info;
  }
  info.currentVersion = ReadMachineText(kCurrentVersionKey, L"CurrentVersion", 0);
  info.currentMajorVersionNumber =
      ReadMachineNumber(kCurrentVersionKey, L"CurrentMajorVersionNumber", RunsUnderWow64() ? KEY_WOW64_64KEY : 0);
  return info;
}

bool RunsUnderWow64() {
  // Looked up at run time: Windows before XP SP2 has no such call, and a process there is no WOW64
  // process either.
  using IsWow64ProcessCall = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64Process = RunTimeCall<IsWow64ProcessCall>(L"kernel32", "IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace platform
