/*
 * Reports a Windows version taken from settings, not from the system. QueryWindowsVersion turns
 * the number in VESK_WINDOWS_CODE into an example version through a fixed table; the codes are not
 * themselves version numbers.
 */
#include "platform/windows_version.h"

#include <charconv>
#include <string>

#include "platform/settings.h"

namespace platform {
namespace {

WindowsVersionInfo Nt(uint32_t major, uint32_t minor, uint8_t productType = kNtWorkstation) {
  WindowsVersionInfo info;
  info.source = WindowsVersionInfo::Source::kExtended;
  info.platformId = kPlatformWin32Nt;
  info.major = major;
  info.minor = minor;
  info.productType = productType;
  return info;
}

// Built on Nt for the shared fields; product type 0 replaces the workstation default, and the
// platform is then overwritten.
WindowsVersionInfo Platform(uint32_t platformId, uint32_t major, uint32_t minor) {
  WindowsVersionInfo info = Nt(major, minor, 0);
  info.platformId = platformId;
  return info;
}

// A Windows that the probe recognises as `code`; unavailable information for anything else.
WindowsVersionInfo RepresentativeWindows(int code) {
  switch (code) {
    case 2: return Platform(kPlatformWin32s, 3, 10);
    case 3: return Platform(kPlatformWin32Windows, 4, 0);
    case 8: return Platform(kPlatformWin32Windows, 4, 10);
    case 10: return Platform(kPlatformWin32Windows, 4, 90);
    case 6: return Nt(4, 0);
    case 11: return Nt(5, 0);
    case 13: return Nt(5, 1);
    case 15: return Nt(5, 2, kNtServer);
    // Server and workstation share version numbers, so 6.0 is code 19 or 21 depending on the
    // product type.
    case 19: return Nt(6, 0);
    case 21: return Nt(6, 0, kNtServer);
    case 23: return Nt(6, 1);
    case 25: return Nt(6, 1, kNtServer);
    case 27: return Nt(6, 2);
    case 28: return Nt(6, 2, kNtServer);
    case 30: return Nt(6, 3);
    case 31: return Nt(10, 0);
    case 32: return Nt(11, 0);
    default: return {};
  }
}

}  // namespace

WindowsVersionInfo QueryWindowsVersion() {
  const std::string text = GetSetting("VESK_WINDOWS_CODE");
  int code = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  // The whole setting has to be one number: 23 gives 6.1, while 23x, blank or overflowing text
  // gives default information.
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return RepresentativeWindows(code);
}

bool RunsUnderWow64() { return GetSettingBool("VESK_WOW64"); }

}  // namespace platform
