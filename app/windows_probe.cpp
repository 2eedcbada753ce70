/*
 * Reduces the system's version information to one small code. The GetWindowsCode overload with an
 * argument is a pure mapping that branches on platform, then on major and minor number, and for
 * some NT versions on server or not. The overload without one queries the system, maps the answer
 * and keeps the code in an atomic shared by all callers.
 */
#include "app/windows_probe.h"

#include <atomic>

#include "platform/strings.h"

namespace {

// 0 means not asked yet; the mapping never yields 0, so it cannot be mistaken for a kept code.
std::atomic<int> g_windowsCode = 0;

using Source = platform::WindowsVersionInfo::Source;

bool IsServer(const platform::WindowsVersionInfo& info) {
  // Only the extended source is judged by productType; otherwise the product options text decides,
  // and a missing text counts as no server.
  if (info.source == Source::kExtended) return info.productType == platform::kNtServer;
  const std::u16string type = info.productOptionsType.value_or(u"");
  return platform::EqualsIgnoreCaseAscii(type, u"LANMANNT") || platform::EqualsIgnoreCaseAscii(type, u"SERVERNT");
}

// 6.2 is what Windows reports to programs that declare no newer versions; the registry tells more.
int CodeFor62(const platform::WindowsVersionInfo& info, bool server) {
  int code = server ? 28 : 27;
  // The later checks win. Windows 10 still stores "6.3" as its CurrentVersion, so it first gets 30
  // here and its major number 10 then makes it 31.
  if (info.currentVersion == u"6.3") code = 30;
  if (info.currentVersion == u"6.4") code = 31;
  if (info.currentMajorVersionNumber == 10u) code = 31;
  return code;
}

int NtCode(const platform::WindowsVersionInfo& info, bool server) {
  if (info.major <= 4) return 6;
  if (info.major == 5) {
    switch (info.minor) {
      case 0: return 11;
      case 1: return 13;
      case 2: return 15;
      default: return 32;
    }
  }
  if (info.major == 6) {
    switch (info.minor) {
      case 0: return server ? 21 : 19;
      case 1: return server ? 25 : 23;
      case 2: return CodeFor62(info, server);
      case 3: return 30;
      case 4: return 31;
      default: return 32;
    }
  }
  if (info.major == 10 && info.minor == 0) return 31;
  return 32;
}

}  // namespace

int GetWindowsCode(const platform::WindowsVersionInfo& info) {
  if (info.source == Source::kUnavailable) return 1;
  switch (info.platformId) {
    case platform::kPlatformWin32s: return 2;
    case platform::kPlatformWin32Windows:
      if (info.major != 4) return 1;
      switch (info.minor) {
        case 0: return 3;
        case 10: return 8;
        case 90: return 10;
        default: return 1;
      }
    case platform::kPlatformWin32Nt: return NtCode(info, IsServer(info));
    default: return 1;
  }
}

int GetWindowsCode() {
  if (const int kept = g_windowsCode; kept != 0) return kept;
  const platform::WindowsVersionInfo info = platform::QueryWindowsVersion();
  const int code = GetWindowsCode(info);
  // A 1 for an unrecognised system is kept; only unavailable information leads to another query.
  if (info.source != Source::kUnavailable) g_windowsCode = code;
  return code;
}

void ForgetWindowsCodeForTesting() { g_windowsCode = 0; }

bool IsWow64() { return platform::RunsUnderWow64(); }
