// Test program: prints what the platform layer's Windows probe answers in this process, on one line:
//   <source> <platform id> <major> <minor> <product type> <CurrentVersion or -> <CurrentMajorVersionNumber or -> <WOW64
//   0/1>
#include <cstdio>
#include <string>

#include "platform/strings.h"
#include "platform/windows_version.h"

int main() {
  const platform::WindowsVersionInfo info = platform::QueryWindowsVersion();
  const std::string currentVersion = info.currentVersion ? platform::Utf16ToUtf8(*info.currentVersion) : "-";
  const std::string majorNumber =
      info.currentMajorVersionNumber ? std::to_string(*info.currentMajorVersionNumber) : std::string("-");
  std::printf("%d %u %u %u %u %s %s %d\n", static_cast<int>(info.source), static_cast<unsigned>(info.platformId),
              static_cast<unsigned>(info.major), static_cast<unsigned>(info.minor),
              static_cast<unsigned>(info.productType), currentVersion.c_str(), majorNumber.c_str(),
              platform::RunsUnderWow64() ? 1 : 0);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
