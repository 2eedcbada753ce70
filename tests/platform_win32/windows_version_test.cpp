// The Windows probe's answers come from the system: the version record as GetVersionEx gives it to
// a program that declares no newer Windows, the machine's version texts, and WOW64.
#include "platform/windows_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"
#include "tests/support/subprocess.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace fs = std::filesystem;

using Source = platform::WindowsVersionInfo::Source;

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Read here through RegGetValue, another way into the registry than the probe's.
std::optional<std::u16string> MachineText(const wchar_t* name) {
  wchar_t text[260];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::u16string(text, text + size / sizeof(wchar_t) - 1);
}

// In the 64-bit view, where a 32-bit process finds it only when it asks for that view.
std::optional<uint32_t> MachineNumber(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD number = 0;
  DWORD size = sizeof number;
  const LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &number, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return number;
}

bool WindowsIs64Bit() {
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  return system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
}

TEST(WindowsVersion, RecordAndTextsOfThisWindows) {
  const platform::WindowsVersionInfo info = platform::QueryWindowsVersion();
  EXPECT_EQ(info.source, Source::kExtended);
  EXPECT_EQ(info.platformId, platform::kPlatformWin32Nt);
  // Windows 8 and later report 6.2 to a program without a manifest that names newer versions.
  OSVERSIONINFOEXW real{};
  real.dwOSVersionInfoSize = sizeof real;
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionCall>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll"), "RtlGetVersion")));
  ASSERT_TRUE(rtlGetVersion);
  ASSERT_EQ(rtlGetVersion(&real), 0);
  const bool eightOrNewer = real.dwMajorVersion > 6 || (real.dwMajorVersion == 6 && real.dwMinorVersion >= 2);
  EXPECT_EQ(info.major, eightOrNewer ? 6u : real.dwMajorVersion);
  EXPECT_EQ(info.minor, eightOrNewer ? 2u : real.dwMinorVersion);
  EXPECT_EQ(info.productType, real.wProductType);
  EXPECT_FALSE(info.productOptionsType.has_value());
  EXPECT_EQ(info.currentVersion, MachineText(L"CurrentVersion"));
  EXPECT_EQ(info.currentMajorVersionNumber, MachineNumber(L"CurrentMajorVersionNumber"));
}

TEST(WindowsVersion, Wow64IsA32BitProcessOn64BitWindows) {
  EXPECT_EQ(platform::RunsUnderWow64(), sizeof(void*) == 4 && WindowsIs64Bit());
}

// Wine answers each program as the Windows version that its per-program setting names
// (HKCU\Software\Wine\AppDefaults\<program>.exe, Version): the probe, under a name of this run,
// then reports that Windows' record.
class WineVersionsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version")) GTEST_SKIP() << "not under Wine";
    ASSERT_FALSE(folder_.path().empty());
    const std::u16string name = wintest::UniqueName(u"version_probe_") + u".exe";
    probe_ = folder_ / name;
    fs::copy_file(platform::ToFsPath(platform::ExecutableDirectory()) / "windows_version_probe.exe",
                  platform::ToFsPath(probe_));
    settingsKey_ = L"Software\\Wine\\AppDefaults\\" + std::wstring(name.begin(), name.end());
  }
  void TearDown() override {
    if (!settingsKey_.empty()) RegDeleteTreeW(HKEY_CURRENT_USER, settingsKey_.c_str());
  }

  // The probe's line when Wine plays the given version.
  std::string ProbeAs(const std::wstring& version) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return "no setting";
    }
    RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                   static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    testsupport::Subprocess probe({platform::Utf16ToUtf8(probe_)});
    return probe.ReadLine().value_or("no answer");
  }

  wintest::TempFolder folder_;
  std::u16string probe_;
  std::wstring settingsKey_;
};

TEST_F(WineVersionsTest, RecordOfEachWindows) {
  // source 1 = extended record; platform 2 = NT, 1 = Windows 9x; product type 1 = workstation,
  // 3 = server. The texts are the machine's, whatever the program is told.
  const std::string texts =
      " " + platform::Utf16ToUtf8(MachineText(L"CurrentVersion").value_or(u"-")) + " " +
      (MachineNumber(L"CurrentMajorVersionNumber") ? std::to_string(*MachineNumber(L"CurrentMajorVersionNumber"))
                                                   : std::string("-")) +
      " 0";
  const struct {
    const wchar_t* version;
    std::string record;
  } cases[] = {
      {L"win10", "1 2 6 2 1"},   {L"win81", "1 2 6 2 1"}, {L"win8", "1 2 6 2 1"},
      {L"win2008", "1 2 6 0 3"}, {L"vista", "1 2 6 0 1"}, {L"win2003", "1 2 5 2 3"},
      {L"win2k", "1 2 5 0 1"},   {L"nt40", "1 2 4 0 1"},  {L"win98", "1 1 4 10 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProbeAs(c.version), c.record + texts)
        << platform::Utf16ToUtf8(std::u16string(c.version, c.version + wcslen(c.version)));
  }
}

}  // namespace
