#include "platform/registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/linux/extensions.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_folders.h"

namespace {

using namespace platform;
using testsupport::FileContents;
using testsupport::WriteFileContents;

RegistryKeyHandle Create(std::u16string_view path, uint32_t access = kKeyAllAccess) {
  RegistryKeyHandle key;
  EXPECT_EQ(CreateRegistryKey(RegistryRoot::kCurrentUser, path, access, &key), kErrorSuccess);
  return key;
}

RegistryValue Query(const RegistryKeyHandle& key, std::u16string_view name) {
  RegistryValue value;
  EXPECT_EQ(QueryRegistryValue(key, name, &value), kErrorSuccess) << Utf16ToUtf8(name);
  return value;
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.root().empty()); }
  testsupport::TemporaryUserFolders home_;
};

TEST_F(RegistryStore, LivesInTheUserConfigFolder) {
  EXPECT_EQ(RegistryFilePath(), testsupport::PathText(home_.registryFile()));
  // A relative XDG_CONFIG_HOME does not count; the home folder's ".config" does.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", home_.root().c_str(), 1);
  const std::u16string path = RegistryFilePath();
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(path, testsupport::PathText(home_.root() / ".config/Lorvane/Vesk/registry.ini"));
}

TEST_F(RegistryStore, CreatedKeysAndTheirParentsExistOthersDoNot) {
  RegistryKeyHandle key;
  EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Lorvane\\Vesk", kKeyRead, &key), kErrorFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(home_.registryFile()));

  Create(u"Software\\Lorvane\\Vesk");
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\n");
  for (std::u16string_view path : {u"Software\\Lorvane\\Vesk", u"software\\LORVANE\\vesk", u"Software\\Lorvane", u""}) {
    EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, path, kKeyRead, &key), kErrorSuccess) << Utf16ToUtf8(path);
  }
  for (std::u16string_view path : {u"Software\\Lorvane\\Ves", u"Software\\Lorvane\\Vesk\\Sub", u"Soft"}) {
    EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, path, kKeyRead, &key), kErrorFileNotFound) << Utf16ToUtf8(path);
  }
  // Opening an existing key again changes nothing.
  Create(u"SOFTWARE\\lorvane\\VESK");
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\n");
}

TEST_F(RegistryStore, MalformedKeyPathsAreRejected) {
  RegistryKeyHandle key;
  for (std::u16string_view path : {u"\\Software", u"Software\\", u"a\\\\b", u"a\nb"}) {
    EXPECT_EQ(CreateRegistryKey(RegistryRoot::kCurrentUser, path, kKeyAllAccess, &key), kErrorInvalidParameter);
  }
  EXPECT_FALSE(std::filesystem::exists(home_.registryFile()));
}

TEST_F(RegistryStore, EveryTypeRoundTripsThroughItsTextForm) {
  const RegistryKeyHandle key = Create(u"Software\\Types");
  struct Case {
    std::u16string name;
    uint32_t type;
    std::vector<uint8_t> data;
    std::string line;
  };
  const std::vector<Case> cases = {
      {u"Text", kRegSz, RegistryTextData(u"/home/a b/\u7ef4\u65af\u514b"), "Text=/home/a b/\xe7\xbb\xb4\xe6\x96\xaf\xe5\x85\x8b"},
      {u"Escapes", kRegSz, RegistryTextData(u"a\\b\nc\rd"), "Escapes=a\\\\b\\nc\\rd"},
      {u"Empty", kRegSz, RegistryTextData(u""), "Empty="},
      {u"Spaces", kRegSz, RegistryTextData(u"  padded  "), "Spaces=  padded  "},
      {u"Expand", kRegExpandSz, RegistryTextData(u"%HOME%/x"), "Expand:expand=%HOME%/x"},
      {u"Multi", kRegMultiSz, Bytes({'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}), "Multi:multi=a\\0bc"},
      {u"NoTexts", kRegMultiSz, Bytes({0, 0}), "NoTexts:multi="},
      {u"Count", kRegDword, Bytes({10, 0, 0, 0}), "Count:dword=10"},
      {u"Big", kRegQword, Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), "Big:qword=18446744073709551615"},
      {u"Blob", kRegBinary, Bytes({0x00, 0xab, 0x10}), "Blob:hex(3)=00ab10"},
      {u"Nothing", kRegNone, {}, "Nothing:hex(0)="},
      {u"ShortDword", kRegDword, Bytes({1, 2}), "ShortDword:hex(4)=0102"},
      {u"Unterminated", kRegSz, Bytes({'a', 0}), "Unterminated:hex(1)=6100"},
      {u"OddSize", kRegSz, Bytes({'a', 0, 0}), "OddSize:hex(1)=610000"},
      {u"InnerZero", kRegSz, Bytes({'a', 0, 0, 0, 'b', 0, 0, 0}), "InnerZero:hex(1)=6100000062000000"},
      {u"LoneSurrogate", kRegSz, Bytes({0x00, 0xd8, 0, 0}), "LoneSurrogate:hex(1)=00d80000"},
      {u"EmptyInsideMulti", kRegMultiSz, Bytes({'a', 0, 0, 0, 0, 0, 'b', 0, 0, 0, 0, 0}), "EmptyInsideMulti:hex(7)=610000000000620000000000"},
      {u"Custom", 0x12345, Bytes({1}), "Custom:hex(74565)=01"},
      {u"a=b:c", kRegSz, RegistryTextData(u"v=w:x"), "a\\=b\\:c=v=w:x"},
      {u";comment-like", kRegSz, RegistryTextData(u"1"), "\\;comment-like=1"},
      {u"[section-like]", kRegSz, RegistryTextData(u"2"), "\\[section-like]=2"},
      {u"", kRegSz, RegistryTextData(u"default"), "=default"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetRegistryValue(key, c.name, c.type, c.data), kErrorSuccess) << Utf16ToUtf8(c.name);
  }
  const std::string file = FileContents(home_.registryFile());
  for (const Case& c : cases) {
    EXPECT_NE(file.find("\n" + c.line + "\n"), std::string::npos) << c.line << "\n" << file;
    const RegistryValue back = Query(key, c.name);
    EXPECT_EQ(back.type, c.type) << Utf16ToUtf8(c.name);
    EXPECT_EQ(back.data, c.data) << Utf16ToUtf8(c.name);
  }
}

TEST_F(RegistryStore, HandWrittenFilesAreReadAndTheirOtherLinesKept) {
  WriteFileContents(home_.registryFile(),
            "; written by hand\r\n"
            "[Software\\Lorvane\\Vesk]\r\n"
            "UserData_Path=C:\\Users\\me\\vesk\r\n"
            "# a note\n"
            "no equals sign here\n"
            "Broken:dword=ten\n"
            "Twice=first\n"
            "twice=second\n"
            "[software\\lorvane\\vesk]\n"
            "Later=merged\n");
  const RegistryKeyHandle key = Create(u"Software\\Lorvane\\Vesk");
  // A backslash before an ordinary letter stands for itself.
  EXPECT_EQ(Query(key, u"UserData_Path").data, RegistryTextData(u"C:\\Users\\me\\vesk"));
  EXPECT_EQ(Query(key, u"TWICE").data, RegistryTextData(u"second"));
  EXPECT_EQ(Query(key, u"Later").data, RegistryTextData(u"merged"));
  RegistryValue value;
  EXPECT_EQ(QueryRegistryValue(key, u"Broken", &value), kErrorFileNotFound);

  ASSERT_EQ(SetRegistryValue(key, u"New", kRegSz, RegistryTextData(u"1")), kErrorSuccess);
  EXPECT_EQ(FileContents(home_.registryFile()),
            "; written by hand\n"
            "[Software\\Lorvane\\Vesk]\n"
            "UserData_Path=C:\\\\Users\\\\me\\\\vesk\n"
            "# a note\n"
            "no equals sign here\n"
            "Broken:dword=ten\n"
            "Twice=second\n"
            "Later=merged\n"
            "New=1\n");
}

// Found by fuzzing the document: a kept line ending in a carriage return of its own lost it at
// each rewrite, since reading takes the one before the line feed as part of the line's end.
TEST_F(RegistryStore, KeptLinesEndingInACarriageReturnSurviveRewrites) {
  WriteFileContents(home_.registryFile(),
            "; by hand\r\r\n"
            "[Software\\Lorvane\\Vesk]\n"
            "# a note\r\r\n"
            "not understood\r\r\r\n");
  const RegistryKeyHandle key = Create(u"Software\\Lorvane\\Vesk");
  for (const char16_t* value : {u"1", u"2", u"3"}) {
    ASSERT_EQ(SetRegistryValue(key, u"New", kRegSz, RegistryTextData(value)), kErrorSuccess);
  }
  EXPECT_EQ(FileContents(home_.registryFile()),
            "; by hand\r\r\n"
            "[Software\\Lorvane\\Vesk]\n"
            "# a note\r\r\n"
            "not understood\r\r\r\n"
            "New=3\n");
}

TEST_F(RegistryStore, AccessRightsOfTheOpenKeyAreEnforced) {
  Create(u"Software\\Vesk");
  RegistryKeyHandle reader;
  ASSERT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Vesk", kKeyRead | kKeyWow64_64Key, &reader), kErrorSuccess);
  EXPECT_EQ(SetRegistryValue(reader, u"x", kRegSz, RegistryTextData(u"1")), kErrorAccessDenied);
  EXPECT_EQ(DeleteRegistryValue(reader, u"x"), kErrorAccessDenied);

  RegistryKeyHandle setter;
  ASSERT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Vesk", kKeySetValue, &setter), kErrorSuccess);
  EXPECT_EQ(SetRegistryValue(setter, u"x", kRegSz, RegistryTextData(u"1")), kErrorSuccess);
  RegistryValue value;
  EXPECT_EQ(QueryRegistryValue(setter, u"x", &value), kErrorAccessDenied);
  EXPECT_EQ(QueryRegistryValue(reader, u"x", &value), kErrorSuccess);
}

TEST_F(RegistryStore, DeletingRemovesOnlyThatValue) {
  const RegistryKeyHandle key = Create(u"K");
  SetRegistryValue(key, u"a", kRegSz, RegistryTextData(u"1"));
  SetRegistryValue(key, u"b", kRegSz, RegistryTextData(u"2"));
  EXPECT_EQ(DeleteRegistryValue(key, u"A"), kErrorSuccess);
  EXPECT_EQ(DeleteRegistryValue(key, u"a"), kErrorFileNotFound);
  EXPECT_EQ(FileContents(home_.registryFile()), "[K]\nb=2\n");
}

TEST_F(RegistryStore, AKeyRemovedFromTheFileIsGoneForItsHandles) {
  const RegistryKeyHandle key = Create(u"K");
  WriteFileContents(home_.registryFile(), "[Other]\n");
  EXPECT_EQ(SetRegistryValue(key, u"a", kRegSz, RegistryTextData(u"1")), kErrorKeyDeleted);
  EXPECT_EQ(FileContents(home_.registryFile()), "[Other]\n");
}

TEST_F(RegistryStore, AnUnusableFolderFailsWithoutTouchingAnything) {
  // The configuration folder is a plain file: nothing can be created below it.
  WriteFileContents(home_.config(), "not a folder");
  RegistryKeyHandle key;
  EXPECT_EQ(CreateRegistryKey(RegistryRoot::kCurrentUser, u"K", kKeyAllAccess, &key), kErrorWriteFault);
  EXPECT_EQ(FileContents(home_.config()), "not a folder");
}

TEST_F(RegistryStore, AnUnreadableStoreIsNeverOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const RegistryKeyHandle key = Create(u"K");
  SetRegistryValue(key, u"keep", kRegSz, RegistryTextData(u"me"));
  std::filesystem::permissions(home_.registryFile(), std::filesystem::perms::none);
  EXPECT_EQ(SetRegistryValue(key, u"other", kRegSz, RegistryTextData(u"x")), kErrorReadFault);
  std::filesystem::permissions(home_.registryFile(), std::filesystem::perms::owner_read);
  EXPECT_EQ(FileContents(home_.registryFile()), "[K]\nkeep=me\n");
}

TEST_F(RegistryStore, ReadersNeverSeeAHalfWrittenFile) {
  const RegistryKeyHandle key = Create(u"K");
  const std::vector<uint8_t> a = RegistryTextData(std::u16string(30000, u'a'));
  const std::vector<uint8_t> b = RegistryTextData(std::u16string(20000, u'b'));
  ASSERT_EQ(SetRegistryValue(key, u"v", kRegSz, a), kErrorSuccess);
  std::atomic<bool> done = false;
  std::atomic<int> torn = 0;
  std::atomic<int> reads = 0;
  std::thread reader([&] {
    while (!done) {
      RegistryValue value;
      const long status = QueryRegistryValue(key, u"v", &value);
      if (status != kErrorSuccess || (value.data != a && value.data != b)) ++torn;
      ++reads;
    }
  });
  for (int i = 0; i < 40; ++i) ASSERT_EQ(SetRegistryValue(key, u"v", kRegSz, i % 2 ? a : b), kErrorSuccess);
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(home_.registryFile().string() + ".tmp"));
}

TEST_F(RegistryStore, TwoProcessesWritingDifferentValuesBothKeepTheirs) {
  constexpr int kCount = 60;
  const std::vector<std::string> env = {home_.configEntry()};
  testsupport::Subprocess first({REGISTRY_WRITER_PROBE, "first", std::to_string(kCount)}, env);
  testsupport::Subprocess second({REGISTRY_WRITER_PROBE, "second", std::to_string(kCount)}, env);
  ASSERT_EQ(first.ReadLine(), "ready");
  ASSERT_EQ(second.ReadLine(), "ready");
  // Both start writing at the same moment.
  first.CloseStdin();
  second.CloseStdin();
  EXPECT_EQ(first.Wait(120000), 0);
  EXPECT_EQ(second.Wait(120000), 0);

  const RegistryKeyHandle key = Create(u"Software\\Lorvane\\Vesk");
  for (const std::u16string prefix : {u"first", u"second"}) {
    for (int i = 0; i < kCount; ++i) {
      const std::u16string name = prefix + Utf8ToUtf16(std::to_string(i));
      RegistryValue value;
      ASSERT_EQ(QueryRegistryValue(key, name, &value), kErrorSuccess) << Utf16ToUtf8(name);
      EXPECT_EQ(value.data, RegistryTextData(Utf8ToUtf16(std::to_string(i * 7))));
    }
  }
}

}  // namespace
