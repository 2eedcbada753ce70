/*
 * Drives RegistryKey through opening, reading, writing and deleting under the product key, on a
 * private registry made for each test. Values of other types are planted with StoreProductValue,
 * and StoredProductValue shows the stored type and bytes, so these checks do not lean on
 * RegistryKey's own reading or writing. Outside Windows several tests also compare the whole text
 * of the store file, which catches leftover or extra entries.
 */
#include "app/registry_key.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/product_key.h"
#include "platform/strings.h"
#include "tests/app/product_values.h"
#include "tests/support/private_registry.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "platform/linux/extensions.h"
#include "platform/paths.h"
#endif

namespace {

using apptest::StoredProductValue;
using apptest::StoreProductValue;
using apptest::Units;
using testsupport::FileContents;

// The product's key in the test's own registry. On Linux the store is a text file of the private
// home, whose text shows what a change wrote.
class RegistryKeyTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test goes on with a registry that
  // is not ready.
  void SetUp() override { ASSERT_TRUE(registry_.ready()); }

#ifndef _WIN32
  static std::string StoreText() { return FileContents(platform::ToFsPath(platform::RegistryFilePath())); }
#endif

  // gtest builds a new fixture object for each test, so this member is constructed before SetUp
  // and destroyed after the test body.
  testsupport::PrivateRegistry registry_;
};

TEST_F(RegistryKeyTest, OpeningWithCreateMakesTheKeyAndRemembersThePath) {
  RegistryKey key;
  // Without the create flag a missing key is an error: status keeps the platform's code and path
  // stays empty.
  EXPECT_FALSE(key.OpenKey(u"Software\\Lorvane\\Vesk", false));
  EXPECT_EQ(key.status, platform::kErrorFileNotFound);
  EXPECT_EQ(key.path, u"");

  // The leading backslash is accepted but dropped from the remembered path.
  EXPECT_TRUE(key.OpenKey(u"\\Software\\Lorvane\\Vesk", true));
  EXPECT_EQ(key.path, u"Software\\Lorvane\\Vesk");
#ifndef _WIN32
  EXPECT_EQ(StoreText(), "[Software\\Lorvane\\Vesk]\n");
#endif

  // A second object opens the key without the create flag, which can succeed only if the first
  // call really put the key into the store.
  RegistryKey again;
  EXPECT_TRUE(again.OpenKey(u"Software\\Lorvane\\Vesk", false));
  EXPECT_EQ(again.status, platform::kErrorSuccess);
}

TEST_F(RegistryKeyTest, TheProductKeyIsCreatedEmptyOnFirstUse) {
  RegistryKey key = OpenProductKey();
  EXPECT_EQ(key.path, u"Software\\Lorvane\\Vesk");
  EXPECT_EQ(key.ReadString(u"UserData_Path"), u"");
  EXPECT_EQ(key.ReadString(u"Install_NewPath", u"fallback"), u"fallback");
  // Opened through the platform call, which is not asked to create anything, so success proves
  // that OpenProductKey made the key.
  platform::RegistryKeyHandle made;
  EXPECT_EQ(platform::OpenRegistryKey(platform::RegistryRoot::kCurrentUser, kProductKeyPath, platform::kKeyRead, &made),
            platform::kErrorSuccess);
#ifndef _WIN32
  EXPECT_EQ(StoreText(), "[Software\\Lorvane\\Vesk]\n");
#endif
}

TEST_F(RegistryKeyTest, OnlyTextTypesThatFit1024BytesAreRead) {
  const std::string fits(511, 'x');  // 511 units and the zero: 1,024 bytes
  // 512 units and the zero take 1,026 bytes, two more than the limit.
  const std::string tooLong(512, 'y');
  // Lays the number out with its lowest byte first: number(10, 4) gives 0a 00 00 00.
  const auto number = [](uint64_t value, size_t bytes) {
    std::vector<uint8_t> data;
    for (size_t i = 0; i < bytes; ++i) data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return data;
  };
  StoreProductValue(u"Plain", platform::kRegSz, platform::RegistryTextData(u"/opt/vesk"));
  StoreProductValue(u"Expand", platform::kRegExpandSz, platform::RegistryTextData(u"%HOME%/vesk"));
  // The explicit length of 16 units keeps the inner zeros; without it the string would end after
  // "/first". It counts 6 + 1 + 7 + 2.
  StoreProductValue(u"Multi", platform::kRegMultiSz, Units(std::u16string(u"/first\0/second\0\0", 16)));
  StoreProductValue(u"Number", platform::kRegDword, number(10, 4));
  StoreProductValue(u"Wide", platform::kRegQword, number(10, 8));
  // These bytes spell "/a" with its zero, so the default expected below can come only from the
  // type being refused, not from unreadable content.
  StoreProductValue(u"Blob", platform::kRegBinary, {0x2f, 0x00, 0x61, 0x00, 0x00, 0x00});
  StoreProductValue(u"Unterminated", platform::kRegSz, {0x2f, 0x00, 0x61, 0x00});
  StoreProductValue(u"Fits", platform::kRegSz, platform::RegistryTextData(platform::Utf8ToUtf16(fits)));
  StoreProductValue(u"TooLong", platform::kRegSz, platform::RegistryTextData(platform::Utf8ToUtf16(tooLong)));
  // In all 1 + 1 + 600 + 2 = 604 units, or 1,208 bytes, although the first text alone would fit
  // easily.
  std::u16string longMulti(1, u'a');  // "a", then a text of 600 units
  longMulti.push_back(u'\0');
  longMulti.append(600, u'z');
  longMulti.append(2, u'\0');
  StoreProductValue(u"LongMulti", platform::kRegMultiSz, Units(longMulti));
  RegistryKey key = OpenProductKey();
  struct Case {
    const char16_t* name;
    std::u16string expected;
  };
  // The second row asks for "plain" while the value was stored as "Plain": names match regardless
  // of case.
  const Case cases[] = {
      {u"Plain", u"/opt/vesk"},
      {u"plain", u"/opt/vesk"},
      {u"Expand", u"%HOME%/vesk"},  // not expanded
      {u"Multi", u"/first"},
      {u"Number", u"default"},
      {u"Wide", u"default"},
      {u"Blob", u"default"},
      {u"Unterminated", u"/a"},
      {u"Fits", platform::Utf8ToUtf16(fits)},
      {u"TooLong", u"default"},
      {u"LongMulti", u"default"},  // the whole value counts, not its first text
      {u"Missing", u"default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key.ReadString(c.name, u"default"), c.expected) << platform::Utf16ToUtf8(c.name);
  }
}

TEST_F(RegistryKeyTest, WritesStoreTextShorterThan255CharactersOnly) {
  RegistryKey key = OpenProductKey();
  const std::u16string longest(254, u'9');
  EXPECT_TRUE(key.WriteString(u"ignoreversion", longest));
  EXPECT_EQ(key.ReadString(u"ignoreversion"), longest);

  // One character more than the longest accepted text is refused, and the value written before
  // must survive the refusal.
  EXPECT_FALSE(key.WriteString(u"ignoreversion", std::u16string(255, u'8')));
  EXPECT_EQ(key.ReadString(u"ignoreversion"), longest);

  EXPECT_TRUE(key.WriteString(u"upname", u"vesksetup.exe"));
  const platform::RegistryValue value = StoredProductValue(u"upname");
  EXPECT_EQ(value.type, platform::kRegSz);
  EXPECT_EQ(value.data, platform::RegistryTextData(u"vesksetup.exe"));  // with its terminating zero
}

TEST_F(RegistryKeyTest, WritingReplacesAnyTypeWithText) {
  // Starts from a four-byte number, so the write has to change the stored type along with the
  // data.
  StoreProductValue(u"Install_next", platform::kRegDword, {0, 0, 0, 0});
  RegistryKey key = OpenProductKey();
  EXPECT_TRUE(key.WriteString(u"Install_next", u"1"));
  EXPECT_EQ(StoredProductValue(u"Install_next").type, platform::kRegSz);
  EXPECT_EQ(StoredProductValue(u"Install_next").data, platform::RegistryTextData(u"1"));
#ifndef _WIN32
  EXPECT_EQ(StoreText(), "[Software\\Lorvane\\Vesk]\nInstall_next=1\n");
#endif
}

TEST_F(RegistryKeyTest, DeletingAValueOfAnyType) {
  StoreProductValue(u"update", platform::kRegBinary, {0x01});
  StoreProductValue(u"keep", platform::kRegSz, platform::RegistryTextData(u"1"));
  RegistryKey key = OpenProductKey();
  EXPECT_TRUE(key.DeleteValue(u"update"));
  // The first call removed the value, so the second finds nothing and reports it in status.
  EXPECT_FALSE(key.DeleteValue(u"update"));
  EXPECT_EQ(key.status, platform::kErrorFileNotFound);
  // StoredProductValue gives kRegNone for a missing value, so this confirms the removal; the next
  // line checks that the neighbour was left alone.
  EXPECT_EQ(StoredProductValue(u"update").type, platform::kRegNone);
  EXPECT_EQ(StoredProductValue(u"keep").data, platform::RegistryTextData(u"1"));
#ifndef _WIN32
  EXPECT_EQ(StoreText(), "[Software\\Lorvane\\Vesk]\nkeep=1\n");
#endif
}

TEST_F(RegistryKeyTest, The64BitViewNamesTheSameValues) {
  RegistryKey plain = OpenProductKey();
  RegistryKey wide;
  // Access flags belong to the opening of a key, so the view flag is set before OpenKey. The write
  // then goes through this object and the read through the one opened earlier without the flag.
  wide.extraAccess = platform::kKeyWow64_64Key;
  ASSERT_TRUE(wide.OpenKey(kProductKeyPath, true));
  EXPECT_TRUE(wide.WriteString(u"ignoreversion", u"2.0.0.1"));
  EXPECT_EQ(plain.ReadString(u"ignoreversion"), u"2.0.0.1");
}

TEST_F(RegistryKeyTest, FailuresAreSilentAndGiveTheDefault) {
  // The registry is broken before the key is opened, so the calls below run on an object whose
  // opening failed and must still return normally.
  ASSERT_TRUE(registry_.Break());
  RegistryKey key = OpenProductKey();
  EXPECT_EQ(key.path, u"");
  EXPECT_NE(key.status, platform::kErrorSuccess);
  EXPECT_EQ(key.ReadString(u"UserData_Path", u"default"), u"default");
  EXPECT_FALSE(key.WriteString(u"ignoreversion", u"1.0.0.1"));
  EXPECT_FALSE(key.DeleteValue(u"update"));
#ifndef _WIN32
  // A plain file stands where the folder would be; its unchanged text shows that the failed calls
  // did not replace it.
  EXPECT_EQ(FileContents(platform::ToFsPath(platform::UserConfigFolder())), "not a folder");
#endif
}

}  // namespace
