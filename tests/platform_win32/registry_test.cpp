// The registry calls on the real HKEY_CURRENT_USER of the Wine prefix, each test in a key of its own.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

using platform::RegistryKeyHandle;
using platform::RegistryRoot;
using platform::RegistryValue;

// Works because wchar_t is 16 bits wide on Windows. The pointer leads into text itself, so it
// holds only as long as that string lives unchanged.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Copies the characters as they are, one byte each and without a terminator: "x" becomes the
// single byte 0x78. It serves the tests that look at the result code and not at the text.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class RegistryTest : public ::testing::Test {
 protected:
  // The name is new for each test, so parallel runs do not meet. The key itself is not created
  // here, which lets a test see it missing first.
  void SetUp() override { path_ = u"Software\\Lorvane\\VeskTests\\" + wintest::UniqueName(u"key-"); }
  void TearDown() override {
    // Removes the key with its values and subkeys. The result is ignored, since a test may have
    // deleted the key already.
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path_));
    // The shared parent goes only when no other run's key is in it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Lorvane\\VeskTests");
  }

  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. After a failure the test therefore goes on with whatever handle it got.
  RegistryKeyHandle Create(uint32_t access = platform::kKeyAllAccess) {
    RegistryKeyHandle key;
    EXPECT_EQ(platform::CreateRegistryKey(RegistryRoot::kCurrentUser, path_, access, &key), platform::kErrorSuccess);
    return key;
  }

  // The value as the system's own call reads it, for values that our calls wrote.
  std::vector<uint8_t> SystemValue(const std::u16string& name, DWORD* type, REGSAM view = 0) {
    HKEY key = nullptr;
    std::vector<uint8_t> data;
    // A failure to open gives empty data and leaves type untouched. An existing value without data
    // gives empty data too, so callers start type at REG_NONE to tell the two apart.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(path_), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return data;
    DWORD size = 0;
    // The first query passes no buffer and learns only the type and size; the second fills a
    // buffer of that size.
    if (RegQueryValueExW(key, Wide(name), nullptr, type, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      if (RegQueryValueExW(key, Wide(name), nullptr, type, data.data(), &size) != ERROR_SUCCESS) data.clear();
    }
    RegCloseKey(key);
    return data;
  }

  // Relative to HKEY_CURRENT_USER, so the same text serves our calls, which take the root apart,
  // and the system's own.
  std::u16string path_;
};

TEST_F(RegistryTest, KeysAreCreatedWithTheirParentsAndThenOpen) {
  RegistryKeyHandle key;
  EXPECT_EQ(platform::OpenRegistryKey(RegistryRoot::kCurrentUser, path_, platform::kKeyRead, &key),
            platform::kErrorFileNotFound);
  // Creation also makes the missing keys above the last one. The open before it had to fail, which
  // proves that the later open finds what was created here.
  const RegistryKeyHandle created = Create();
  EXPECT_EQ(created.path, path_);
  EXPECT_EQ(platform::OpenRegistryKey(RegistryRoot::kCurrentUser, path_, platform::kKeyRead, &key),
            platform::kErrorSuccess);
  EXPECT_EQ(key.access, platform::kKeyRead);
  // Key names match without case, as the product's "Software\Lorvane\Vesk" does for the browser.
  std::u16string upper = platform::ToLowerAscii(path_);
  // The path is in lower case here, while the key was created with capitals in "Software",
  // "Lorvane" and "VeskTests".
  EXPECT_EQ(platform::OpenRegistryKey(RegistryRoot::kCurrentUser, upper, platform::kKeyRead, &key),
            platform::kErrorSuccess);
  EXPECT_EQ(platform::FlushRegistryKey(created), platform::kErrorSuccess);
}

// Each value is written by our call, then read twice: by our query and by the system's. Reading
// only through our own calls would miss an error that writing and reading share.
TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripThroughTheSystem) {
  const RegistryKeyHandle key = Create();
  struct Case {
    std::u16string name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  // The list is built with its length, 5 + 1 + 6 + 1 = 13 units, because a plain literal would end
  // at the first zero. The numbers are given as their bytes, lowest first, so {10, 0, 0, 0} is the
  // DWORD 10.
  const Case cases[] = {
      {u"UserData_Path", platform::kRegSz, platform::RegistryTextData(u"C:\\用户\\Vesk\\User Data")},
      {u"Paths", platform::kRegExpandSz, platform::RegistryTextData(u"%LOCALAPPDATA%\\Vesk")},
      {u"List", platform::kRegMultiSz, platform::RegistryTextData(std::u16string(u"first\0second\0", 13))},
      {u"Count", platform::kRegDword, {10, 0, 0, 0}},
      {u"Big", platform::kRegQword, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"Blob", platform::kRegBinary, {0x00, 0xab, 0x10}},
      {u"Empty", platform::kRegSz, {}},
      {u"名字", platform::kRegSz, platform::RegistryTextData(u"值")},
      // Larger than the first buffer a query offers.
      {u"Long", platform::kRegBinary, std::vector<uint8_t>(10000, 0x5a)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.name));
    ASSERT_EQ(platform::SetRegistryValue(key, c.name, c.type, c.data), platform::kErrorSuccess);
    RegistryValue value;
    ASSERT_EQ(platform::QueryRegistryValue(key, c.name, &value), platform::kErrorSuccess);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.data, c.data);
    // For the value "Empty" the data alone proves nothing, as a failed read is empty as well; the
    // type moving away from REG_NONE shows that the value was found.
    DWORD type = REG_NONE;
    EXPECT_EQ(SystemValue(c.name, &type), c.data);
    EXPECT_EQ(type, c.type);
  }
  // Value names match without case.
  RegistryValue value;
  // Finds the value that the loop stored as "UserData_Path".
  ASSERT_EQ(platform::QueryRegistryValue(key, u"userdata_path", &value), platform::kErrorSuccess);
  EXPECT_EQ(value.data, platform::RegistryTextData(u"C:\\用户\\Vesk\\User Data"));
}

TEST_F(RegistryTest, DeletedValuesAreGoneAndMissingOnesAreNotFound) {
  const RegistryKeyHandle key = Create();
  ASSERT_EQ(platform::SetRegistryValue(key, u"update", platform::kRegSz, platform::RegistryTextData(u"1")),
            platform::kErrorSuccess);
  EXPECT_EQ(platform::DeleteRegistryValue(key, u"update"), platform::kErrorSuccess);
  RegistryValue value;
  EXPECT_EQ(platform::QueryRegistryValue(key, u"update", &value), platform::kErrorFileNotFound);
  // A second deletion reports that the value is not found; it does not pass as a success.
  EXPECT_EQ(platform::DeleteRegistryValue(key, u"update"), platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, TheHandlesAccessIsWhatTheSystemChecks) {
  // Only the key is wanted here, not the handle with full access: the two handles opened below
  // each carry one part of the rights.
  Create();
  RegistryKeyHandle reader, setter;
  ASSERT_EQ(platform::OpenRegistryKey(RegistryRoot::kCurrentUser, path_, platform::kKeyRead, &reader),
            platform::kErrorSuccess);
  ASSERT_EQ(platform::OpenRegistryKey(RegistryRoot::kCurrentUser, path_, platform::kKeySetValue, &setter),
            platform::kErrorSuccess);
  EXPECT_EQ(platform::SetRegistryValue(reader, u"ignoreversion", platform::kRegSz, Bytes("x")),
            platform::kErrorAccessDenied);
  // No such value exists yet, still the answer is access denied and not file not found: the
  // handle's rights are checked before the name is looked up.
  EXPECT_EQ(platform::DeleteRegistryValue(reader, u"ignoreversion"), platform::kErrorAccessDenied);
  EXPECT_EQ(platform::SetRegistryValue(setter, u"ignoreversion", platform::kRegSz, Bytes("x")),
            platform::kErrorSuccess);
  RegistryValue value;
  // The handle that wrote the value may not read it, while the reader, opened before the write,
  // sees it at once.
  EXPECT_EQ(platform::QueryRegistryValue(setter, u"ignoreversion", &value), platform::kErrorAccessDenied);
  EXPECT_EQ(platform::QueryRegistryValue(reader, u"ignoreversion", &value), platform::kErrorSuccess);
}

TEST_F(RegistryTest, AKeyRemovedUnderAHandleAnswersAsDeleted) {
  const RegistryKeyHandle key = Create();
  // The system's call deletes the key while our handle is still open. Windows keeps such a handle
  // but fails its use with a code of its own, so callers can tell a vanished key from a missing
  // value.
  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path_)), ERROR_SUCCESS);
  RegistryValue value;
  EXPECT_EQ(platform::QueryRegistryValue(key, u"UserData_Path", &value), platform::kErrorKeyDeleted);
  EXPECT_EQ(platform::SetRegistryValue(key, u"UserData_Path", platform::kRegSz, Bytes("x")),
            platform::kErrorKeyDeleted);
  EXPECT_EQ(platform::DeleteRegistryValue(key, u"UserData_Path"), platform::kErrorKeyDeleted);
  EXPECT_EQ(platform::FlushRegistryKey(key), platform::kErrorKeyDeleted);
}

TEST_F(RegistryTest, NamesWithAZeroUnitAreRefused) {
  const RegistryKeyHandle key = Create();
  // The length 3 keeps the zero inside the name; without it the string would be just "a". The
  // system's calls take names that end at a zero, so an unrefused "a\0b" would reach the value "a"
  // instead.
  const std::u16string name(u"a\0b", 3);
  RegistryValue value;
  EXPECT_EQ(platform::SetRegistryValue(key, name, platform::kRegSz, Bytes("x")), platform::kErrorInvalidParameter);
  EXPECT_EQ(platform::QueryRegistryValue(key, name, &value), platform::kErrorInvalidParameter);
  EXPECT_EQ(platform::DeleteRegistryValue(key, name), platform::kErrorInvalidParameter);
  RegistryKeyHandle opened;
  // The same holds for key paths: cut at the zero, this one would name another key, path_ followed
  // by "a".
  EXPECT_EQ(platform::OpenRegistryKey(RegistryRoot::kCurrentUser, path_ + name, platform::kKeyRead, &opened),
            platform::kErrorInvalidParameter);
}

// "ignoreversion" is written with the 64-bit view added under WOW64: the view bits reach the
// system, which finds the value in that view.
TEST_F(RegistryTest, TheSixtyFourBitViewIsTheSystemsOwn) {
  const RegistryKeyHandle key = Create(platform::kKeyAllAccess | platform::kKeyWow64_64Key);
  // The view bit stays in the handle's access beside the rights.
  EXPECT_EQ(key.access, platform::kKeyAllAccess | platform::kKeyWow64_64Key);
  ASSERT_EQ(platform::SetRegistryValue(key, u"ignoreversion", platform::kRegSz, platform::RegistryTextData(u"2.1.0.5")),
            platform::kErrorSuccess);
  DWORD type = REG_NONE;
  // Asks the system for the 64-bit view explicitly, so the check does not depend on the view that
  // this process gets by default.
  EXPECT_EQ(SystemValue(u"ignoreversion", &type, KEY_WOW64_64KEY), platform::RegistryTextData(u"2.1.0.5"));
}

}  // namespace
