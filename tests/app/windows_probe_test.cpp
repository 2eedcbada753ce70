/*
 * Checks how a Windows version record is turned into one small code, and how the code of the
 * running system is obtained and kept. The table test passes hand-made records to
 * GetWindowsCode(info) and so runs alike on each platform. The form without an argument keeps its
 * first valid answer for the process, so a test that needs a new one calls
 * ForgetWindowsCodeForTesting first. On Windows the answer must match the system's own record;
 * elsewhere environment variables supply it.
 */
#include "app/windows_probe.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/host_system.h"

namespace {

using platform::WindowsVersionInfo;
using Source = WindowsVersionInfo::Source;

// Marks the record as extended, the kind whose productType field is taken into account. The
// remaining optional fields stay unset.
WindowsVersionInfo Record(uint32_t platformId, uint32_t major, uint32_t minor, uint8_t productType = 1) {
  WindowsVersionInfo info;
  info.source = Source::kExtended;
  info.platformId = platformId;
  info.major = major;
  info.minor = minor;
  info.productType = productType;
  return info;
}

WindowsVersionInfo Nt(uint32_t major, uint32_t minor, uint8_t productType = platform::kNtWorkstation) {
  return Record(platform::kPlatformWin32Nt, major, minor, productType);
}

// Takes its record by value and returns the changed copy, so these helpers can be nested around
// Nt.
WindowsVersionInfo WithCurrentVersion(WindowsVersionInfo info, std::u16string text) {
  info.currentVersion = std::move(text);
  return info;
}

WindowsVersionInfo WithMajorNumber(WindowsVersionInfo info, uint32_t number) {
  info.currentMajorVersionNumber = number;
  return info;
}

// Only the basic record: the product type comes from the ProductOptions text.
WindowsVersionInfo Basic(uint32_t major, uint32_t minor, std::optional<std::u16string> productOptions) {
  // The 0 leaves the product type field without a workstation or server value, so a right answer
  // has to come from the text.
  WindowsVersionInfo info = Nt(major, minor, 0);
  info.source = Source::kBasic;
  info.productOptionsType = std::move(productOptions);
  return info;
}

TEST(WindowsCode, EveryRowOfTheTable) {
  const uint8_t server = platform::kNtServer;
  struct Case {
    const char* what;
    WindowsVersionInfo info;
    int code;
  };
  // Version 6.2 is ambiguous, because newer systems report it to programs that do not declare
  // support for them. The extra fields settle it: CurrentVersion 6.3 gives 30, and a major number
  // of 10 gives 31 even beside 6.3. Unlisted NT versions such as 5.3 or 10.1 give 32, while
  // unknown 9x versions and platforms give 1. A domain controller's product type counts as a
  // workstation, yet the lanmannt text counts as a server.
  const Case cases[] = {
      {"no version information", WindowsVersionInfo{}, 1},
      {"Win32s", Record(platform::kPlatformWin32s, 3, 10), 2},
      {"Windows 95", Record(platform::kPlatformWin32Windows, 4, 0), 3},
      {"Windows 98", Record(platform::kPlatformWin32Windows, 4, 10), 8},
      {"Windows Me", Record(platform::kPlatformWin32Windows, 4, 90), 10},
      {"unknown 9x minor", Record(platform::kPlatformWin32Windows, 4, 50), 1},
      {"unknown 9x major", Record(platform::kPlatformWin32Windows, 5, 0), 1},
      {"unknown platform", Record(3, 10, 0), 1},
      {"NT 3.51", Nt(3, 51), 6},
      {"NT 4.0", Nt(4, 0), 6},
      {"Windows 2000", Nt(5, 0), 11},
      {"Windows XP", Nt(5, 1), 13},
      {"Server 2003", Nt(5, 2, server), 15},
      {"NT 5.3", Nt(5, 3), 32},
      {"Vista", Nt(6, 0), 19},
      {"Vista on a domain controller", Nt(6, 0, platform::kNtDomainController), 19},
      {"Server 2008", Nt(6, 0, server), 21},
      {"Windows 7", Nt(6, 1), 23},
      {"Server 2008 R2", Nt(6, 1, server), 25},
      {"Windows 8", Nt(6, 2), 27},
      {"Server 2012", Nt(6, 2, server), 28},
      {"8.1 reporting 6.2", WithCurrentVersion(Nt(6, 2), u"6.3"), 30},
      {"6.4 reporting 6.2", WithCurrentVersion(Nt(6, 2), u"6.4"), 31},
      {"10 reporting 6.2", WithMajorNumber(WithCurrentVersion(Nt(6, 2), u"6.3"), 10), 31},
      {"10 server reporting 6.2", WithMajorNumber(Nt(6, 2, server), 10), 31},
      {"6.2 with major number 6", WithMajorNumber(Nt(6, 2), 6), 27},
      {"6.2 with another CurrentVersion", WithCurrentVersion(Nt(6, 2, server), u"6.2"), 28},
      {"Windows 8.1", Nt(6, 3), 30},
      {"NT 6.4", Nt(6, 4), 31},
      {"NT 6.5", Nt(6, 5), 32},
      {"NT 7.0", Nt(7, 0), 32},
      {"NT 9.1", Nt(9, 1), 32},
      {"Windows 10", Nt(10, 0), 31},
      {"NT 10.1", Nt(10, 1), 32},
      {"NT 11.0", Nt(11, 0), 32},
      {"basic record, ServerNT", Basic(6, 1, u"ServerNT"), 25},
      {"basic record, lanmannt", Basic(6, 0, u"lanmannt"), 21},
      {"basic record, WinNT", Basic(6, 1, u"WinNT"), 23},
      {"basic record, no ProductType", Basic(6, 2, std::nullopt), 27},
      {"basic record ignores the product type field", [] {
         // The field says server but the result is 23, the workstation code, since a basic record
         // without the text falls back to workstation.
         WindowsVersionInfo info = Basic(6, 1, std::nullopt);
         info.productType = platform::kNtServer;
         return info;
       }(), 23},
  };
  for (const Case& c : cases) EXPECT_EQ(GetWindowsCode(c.info), c.code) << c.what;
}

#ifdef _WIN32
// Windows answers for itself: no setting stands in for the system's record.
TEST(HostWindowsCode, IsTheCodeOfTheSystemsOwnRecordAndKept) {
  ForgetWindowsCodeForTesting();
  const int code = GetWindowsCode(platform::QueryWindowsVersion());
  // Code 1 means that no version information was available, which a real system must not produce.
  EXPECT_GE(code, 2);
  if (testsupport::RunsUnderWine()) {
    EXPECT_EQ(code, 23);  // a fresh prefix reports Windows 7
  }
  // The first call computes the code and the second returns the kept one.
  EXPECT_EQ(GetWindowsCode(), code);
  EXPECT_EQ(GetWindowsCode(), code);
}

TEST(HostWindowsCode, Wow64IsTheSystemsAnswer) {
  EXPECT_EQ(IsWow64(), platform::RunsUnderWow64());
  if (sizeof(void*) == 8) {
    EXPECT_FALSE(IsWow64());  // a 64-bit process never runs under WOW64
  }
}
#else
// The variables and the kept code belong to the whole process, so both are cleared after a test,
// and the code before it as well.
class HostWindowsCode : public ::testing::Test {
 protected:
  void SetUp() override { ForgetWindowsCodeForTesting(); }
  void TearDown() override {
    unsetenv("VESK_WINDOWS_CODE");
    unsetenv("VESK_WOW64");
    ForgetWindowsCodeForTesting();
  }
};

TEST_F(HostWindowsCode, TheSettingNamesTheCodeOfEveryRow) {
  for (int code : {2, 3, 8, 10, 6, 11, 13, 15, 19, 21, 23, 25, 27, 28, 30, 31, 32}) {
    setenv("VESK_WINDOWS_CODE", std::to_string(code).c_str(), 1);
    // Without this, passes after the first would still get 2, the first code in the list.
    ForgetWindowsCodeForTesting();
    EXPECT_EQ(GetWindowsCode(), code);
  }
}

TEST_F(HostWindowsCode, DefaultsToWindows10) {
  unsetenv("VESK_WINDOWS_CODE");
  EXPECT_EQ(GetWindowsCode(), 31);
}

TEST_F(HostWindowsCode, KeptOnceComputed) {
  setenv("VESK_WINDOWS_CODE", "21", 1);
  EXPECT_EQ(GetWindowsCode(), 21);
  // The new setting goes unnoticed because nothing has been forgotten since the first call.
  setenv("VESK_WINDOWS_CODE", "31", 1);
  EXPECT_EQ(GetWindowsCode(), 21);
}

TEST_F(HostWindowsCode, UnavailableInformationGivesOneAndIsNotKept) {
  // Trailing text as in 23x spoils the whole setting, and a number outside the table such as 99 is
  // refused too.
  for (const char* text : {"", "abc", "23x", "1", "99"}) {
    setenv("VESK_WINDOWS_CODE", text, 1);
    EXPECT_EQ(GetWindowsCode(), 1) << text;
  }
  // Nothing is forgotten before this, so reading 23 shows that the failed answers were not kept.
  setenv("VESK_WINDOWS_CODE", "23", 1);
  EXPECT_EQ(GetWindowsCode(), 23);
}

TEST_F(HostWindowsCode, Wow64FollowsItsSetting) {
  unsetenv("VESK_WOW64");
  EXPECT_FALSE(IsWow64());
  // No forgetting is needed here: unlike the Windows code, the earlier false answer does not
  // stick.
  setenv("VESK_WOW64", "true", 1);
  EXPECT_TRUE(IsWow64());
}
#endif

}  // namespace
