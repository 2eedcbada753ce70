#pragma once
// What Windows tells a program about its version: the version records and the machine-wide registry
// texts that the Windows probe reads, and whether the process runs under WOW64. What cannot be read
// is reported as such (Source::kUnavailable, nullopt), and the calls may run on any thread.
//
// Windows: GetVersionExW (OSVERSIONINFOEXW, else OSVERSIONINFOW), RegOpenKeyExW and
// RegQueryValueExW under HKEY_LOCAL_MACHINE, and IsWow64Process looked up in kernel32 at run time.
// Linux: there is no Windows to ask: the answers of a representative Windows for the code in the
// setting VESK_WINDOWS_CODE, and the setting VESK_WOW64, in
// platform/linux/posix/windows_version.cpp.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

inline constexpr uint32_t kPlatformWin32s = 0;
inline constexpr uint32_t kPlatformWin32Windows = 1;
inline constexpr uint32_t kPlatformWin32Nt = 2;

inline constexpr uint8_t kNtWorkstation = 1;
inline constexpr uint8_t kNtDomainController = 2;
inline constexpr uint8_t kNtServer = 3;

struct WindowsVersionInfo {
  enum class Source {
    kUnavailable,  // neither version record could be read
    kExtended,     // the extended record, which carries the product type
    kBasic,        // only the basic record; the product type comes from "ProductType" below
  };
  Source source = Source::kUnavailable;
  uint32_t platformId = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint8_t productType = 0;  // extended record only
  // "ProductType" of SYSTEM\CurrentControlSet\Control\ProductOptions (local machine).
  std::optional<std::u16string> productOptionsType;
  // "CurrentVersion" and "CurrentMajorVersionNumber" of SOFTWARE\Microsoft\Windows NT\CurrentVersion
  // (local machine; the number from the 64-bit view under WOW64).
  std::optional<std::u16string> currentVersion;
  std::optional<uint32_t> currentMajorVersionNumber;
};

WindowsVersionInfo QueryWindowsVersion();

// True for a 32-bit process on 64-bit Windows.
bool RunsUnderWow64();

}  // namespace platform
