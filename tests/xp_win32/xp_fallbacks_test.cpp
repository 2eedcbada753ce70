#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "platform/win32/kernel/tick_count_64.h"

// Last, so that their macros never meet the names of our headers.
#include "platform/win32/shell/local_app_data.h"

namespace {

TEST(XpFolders, TheShellsOlderCallNamesTheSameLocalApplicationDataFolder) {
  const platform::KnownFolderPathCall knownFolderPath = platform::SystemKnownFolderPath();
  ASSERT_NE(knownFolderPath, nullptr) << "Wine gives Vista's call";
  const std::u16string later = platform::ShellLocalAppDataFolder(knownFolderPath);
  // Passing null in place of the newer call selects the older one, as on a system without it.
  const std::u16string xp = platform::ShellLocalAppDataFolder(nullptr);
  ASSERT_FALSE(later.empty());
  ASSERT_FALSE(xp.empty());
  EXPECT_TRUE(platform::EqualsIgnoreCaseAscii(later, xp))
      << platform::Utf16ToUtf8(later) << " vs " << platform::Utf16ToUtf8(xp);
  EXPECT_TRUE(platform::DirectoryExists(xp));
  EXPECT_TRUE(platform::EqualsIgnoreCaseAscii(platform::LocalAppDataFolder(), later));
}

// The expected value is count * 1000 / frequency, rounded down: 15,000,000 counts at 10 MHz are
// 1,500 ms.
struct CountCase {
  uint64_t count;
  uint64_t frequency;
  uint64_t milliseconds;
};

TEST(XpTickCount, CountsBecomeMillisecondsWithoutOverflow) {
  const CountCase cases[] = {
      {0, 10'000'000, 0},
      {9'999, 10'000'000, 0},  // below a millisecond
      {10'000, 10'000'000, 1},
      {15'000'000, 10'000'000, 1'500},
      {3'579'545, 3'579'545, 1'000},                                  // the ACPI timer's rate, a second
      {3'579'545ull * 86'400 * 400, 3'579'545, 86'400'000ull * 400},  // 400 days
      // count * 1000 would overflow: a counter at 3 GHz after about two centuries.
      {UINT64_MAX, 3'000'000'000, 6'148'914'691'236},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(platform::MillisecondsOfCount(c.count, c.frequency), c.milliseconds) << c.count << " at " << c.frequency;
  }
}

TEST(XpTickCount, ThePerformanceCounterNeverGoesBack) {
  uint64_t previous = platform::PerformanceCounterMilliseconds();
  ASSERT_GT(previous, 0u);
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = platform::PerformanceCounterMilliseconds();
    // Equal values are fine, since many readings fall within the same millisecond.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

// The names this program imports from `dll`, read from its own import table.
std::vector<std::string> ImportedNames(const char* dll) {
  std::vector<std::string> names;
  // The base address of the running program. The table's addresses are offsets from it, so each is
  // added to base before use.
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& table = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (table.VirtualAddress == 0) return names;
  for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table.VirtualAddress); entry->Name != 0;
       ++entry) {
    // Library names are compared without regard to case. The search goes on after a match, so a
    // second entry for the same library would be read too.
    if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    // This list keeps the names; the loader overwrites the one at FirstThunk with function
    // addresses. A zero entry ends it.
    for (auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
         thunk->u1.AddressOfData != 0; ++thunk) {
      // An import by ordinal carries no name to collect.
      if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
      names.emplace_back(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData)->Name);
    }
  }
  return names;
}

TEST(XpTickCount, TheProgramGivesItsOwnImportOfTheLaterCall) {
  const std::vector<std::string> kernel = ImportedNames("KERNEL32.dll");
  ASSERT_FALSE(kernel.empty());
  // Finding a name that must be there shows that the parsing works; otherwise the absence checked
  // next would prove nothing.
  EXPECT_NE(std::find(kernel.begin(), kernel.end(), "GetTickCount"), kernel.end()) << "the table was read";
  EXPECT_EQ(std::find(kernel.begin(), kernel.end(), "GetTickCount64"), kernel.end());
  // Through the program's own import, on a system that has the call: kernel32's count, whose low
  // half is the tick count.
  const uint32_t before = platform::GetTickCount();
  const auto low = static_cast<uint32_t>(GetTickCount64());
  const uint32_t after = platform::GetTickCount();
  // Comparing distances from before survives a wrap of the 32-bit count: with before 0xFFFFFFFE,
  // low 1 and after 3, it checks 3 <= 5.
  EXPECT_LE(static_cast<uint32_t>(low - before), static_cast<uint32_t>(after - before));
}

}  // namespace
