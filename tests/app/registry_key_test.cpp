#include "app/registry_key.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/product_key.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_folders.h"

namespace {

using testsupport::FileContents;
using testsupport::WriteFileContents;

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.root().empty()); }
  void WriteStore(const std::string& text) { WriteFileContents(home_.registryFile(), text); }
  testsupport::TemporaryUserFolders home_;
};

TEST_F(RegistryKeyTest, OpeningWithCreateMakesTheKeyAndRemembersThePath) {
  RegistryKey key;
  EXPECT_FALSE(key.OpenKey(u"Software\\Lorvane\\Vesk", false));
  EXPECT_EQ(key.status, platform::kErrorFileNotFound);
  EXPECT_EQ(key.path, u"");

  EXPECT_TRUE(key.OpenKey(u"\\Software\\Lorvane\\Vesk", true));
  EXPECT_EQ(key.path, u"Software\\Lorvane\\Vesk");
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\n");

  RegistryKey again;
  EXPECT_TRUE(again.OpenKey(u"Software\\Lorvane\\Vesk", false));
  EXPECT_EQ(again.status, platform::kErrorSuccess);
}

TEST_F(RegistryKeyTest, TheProductKeyIsCreatedEmptyOnFirstUse) {
  RegistryKey key = OpenProductKey();
  EXPECT_EQ(key.path, u"Software\\Lorvane\\Vesk");
  EXPECT_EQ(key.ReadString(u"UserData_Path"), u"");
  EXPECT_EQ(key.ReadString(u"Install_NewPath", u"fallback"), u"fallback");
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\n");
}

TEST_F(RegistryKeyTest, OnlyTextTypesThatFit1024BytesAreRead) {
  const std::string fits(511, 'x');  // 511 units and the zero: 1,024 bytes
  const std::string tooLong(512, 'y');
  WriteStore(
      "[Software\\Lorvane\\Vesk]\n"
      "Plain=/opt/vesk\n"
      "Expand:expand=%HOME%/vesk\n"
      "Multi:multi=/first\\0/second\n"
      "Number:dword=10\n"
      "Wide:qword=10\n"
      "Blob:hex(3)=2f0061000000\n"
      "Unterminated:hex(1)=2f006100\n"
      "Fits=" + fits + "\n"
      "TooLong=" + tooLong + "\n"
      "LongMulti:multi=a\\0" + std::string(600, 'z') + "\n");
  RegistryKey key = OpenProductKey();
  struct Case {
    const char16_t* name;
    std::u16string expected;
  };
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

  EXPECT_FALSE(key.WriteString(u"ignoreversion", std::u16string(255, u'8')));
  EXPECT_EQ(key.ReadString(u"ignoreversion"), longest);

  EXPECT_TRUE(key.WriteString(u"upname", u"vesksetup.exe"));
  platform::RegistryKeyHandle handle;
  ASSERT_EQ(platform::OpenRegistryKey(platform::RegistryRoot::kCurrentUser, kProductKeyPath, platform::kKeyRead, &handle),
            platform::kErrorSuccess);
  platform::RegistryValue value;
  ASSERT_EQ(platform::QueryRegistryValue(handle, u"upname", &value), platform::kErrorSuccess);
  EXPECT_EQ(value.type, platform::kRegSz);
  EXPECT_EQ(value.data, platform::RegistryTextData(u"vesksetup.exe"));  // with its terminating zero
}

TEST_F(RegistryKeyTest, WritingReplacesAnyTypeWithText) {
  WriteStore("[Software\\Lorvane\\Vesk]\nInstall_next:dword=0\n");
  RegistryKey key = OpenProductKey();
  EXPECT_TRUE(key.WriteString(u"Install_next", u"1"));
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\nInstall_next=1\n");
}

TEST_F(RegistryKeyTest, DeletingAValueOfAnyType) {
  WriteStore("[Software\\Lorvane\\Vesk]\nupdate:hex(3)=01\nkeep=1\n");
  RegistryKey key = OpenProductKey();
  EXPECT_TRUE(key.DeleteValue(u"update"));
  EXPECT_FALSE(key.DeleteValue(u"update"));
  EXPECT_EQ(key.status, platform::kErrorFileNotFound);
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\nkeep=1\n");
}

TEST_F(RegistryKeyTest, The64BitViewNamesTheSameValues) {
  RegistryKey plain = OpenProductKey();
  RegistryKey wide;
  wide.extraAccess = platform::kKeyWow64_64Key;
  ASSERT_TRUE(wide.OpenKey(kProductKeyPath, true));
  EXPECT_TRUE(wide.WriteString(u"ignoreversion", u"2.0.0.1"));
  EXPECT_EQ(plain.ReadString(u"ignoreversion"), u"2.0.0.1");
}

TEST_F(RegistryKeyTest, FailuresAreSilentAndGiveTheDefault) {
  WriteFileContents(home_.config(), "not a folder");
  RegistryKey key = OpenProductKey();
  EXPECT_EQ(key.path, u"");
  EXPECT_NE(key.status, platform::kErrorSuccess);
  EXPECT_EQ(key.ReadString(u"UserData_Path", u"default"), u"default");
  EXPECT_FALSE(key.WriteString(u"ignoreversion", u"1.0.0.1"));
  EXPECT_FALSE(key.DeleteValue(u"update"));
  EXPECT_EQ(FileContents(home_.config()), "not a folder");
}

}  // namespace
