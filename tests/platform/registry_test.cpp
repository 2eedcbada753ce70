// The per-user registry through its calls: keys, every value type, access rights, and values that
// concurrent readers and writers never see torn or lost. Each test has a registry of its own (a
// private home); how a platform keeps the values is its own (tests/platform_linux/registry_test.cpp).
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/strings.h"
#include "tests/platform/registry_support.h"
#include "tests/support/subprocess.h"

namespace {

using namespace platform;

using registrytest::Create;
using registrytest::Query;
using Registry = registrytest::PrivateRegistry;

// One Create call makes the whole chain of keys, so the parent named on the way opens too. Lookup
// ignores ASCII case, and the empty path opens the root itself.
TEST_F(Registry, CreatedKeysAndTheirParentsExistOthersDoNot) {
  RegistryKeyHandle key;
  EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Lorvane\\Vesk", kKeyRead, &key), kErrorFileNotFound);
  Create(u"Software\\Lorvane\\Vesk");
  for (std::u16string_view path : {u"Software\\Lorvane\\Vesk", u"software\\LORVANE\\vesk", u"Software\\Lorvane", u""}) {
    EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, path, kKeyRead, &key), kErrorSuccess) << Utf16ToUtf8(path);
  }
  // A near miss must not match. "Ves" and "Soft" are cut inside a segment and "Sub" was never
  // created, so lookup has to compare whole segments and not just the start of the path.
  for (std::u16string_view path : {u"Software\\Lorvane\\Ves", u"Software\\Lorvane\\Vesk\\Sub", u"Soft"}) {
    EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, path, kKeyRead, &key), kErrorFileNotFound) << Utf16ToUtf8(path);
  }
  // Creating an existing key again in another case opens it.
  const RegistryKeyHandle again = Create(u"SOFTWARE\\lorvane\\VESK");
  // Written through the upper-case handle and read through one opened with the first spelling,
  // which proves that both reach the same key. The value's name changes case as well, from x to X.
  ASSERT_EQ(SetRegistryValue(again, u"x", kRegSz, RegistryTextData(u"1")), kErrorSuccess);
  ASSERT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Lorvane\\Vesk", kKeyRead, &key), kErrorSuccess);
  EXPECT_EQ(Query(key, u"X").data, RegistryTextData(u"1"));
}

TEST_F(Registry, MalformedKeyPathsAreRejected) {
  RegistryKeyHandle key;
  // In turn: a leading separator, a trailing one, an empty segment in the middle, and a line break
  // inside a name.
  for (std::u16string_view path : {u"\\Software", u"Software\\", u"a\\\\b", u"a\nb"}) {
    EXPECT_EQ(CreateRegistryKey(RegistryRoot::kCurrentUser, path, kKeyAllAccess, &key), kErrorInvalidParameter);
  }
}

TEST_F(Registry, EveryTypeAndAnyDataComesBackAsItWasStored) {
  const RegistryKeyHandle key = Create(u"Software\\Types");
  const std::vector<registrytest::ValueCase> cases = registrytest::ValueCases();
  // All the values are stored before the first is read back. A name such as "a=b:c" or
  // "[section-like]" that damaged a neighbour would therefore show in the second loop.
  for (const registrytest::ValueCase& c : cases) {
    ASSERT_EQ(SetRegistryValue(key, c.name, c.type, c.data), kErrorSuccess) << Utf16ToUtf8(c.name);
  }
  for (const registrytest::ValueCase& c : cases) {
    const RegistryValue back = Query(key, c.name);
    EXPECT_EQ(back.type, c.type) << Utf16ToUtf8(c.name);
    // Bytes are compared, not texts: "Unterminated" must return as exactly two bytes, with no
    // terminator added, and "OddSize" as three.
    EXPECT_EQ(back.data, c.data) << Utf16ToUtf8(c.name);
  }
}

TEST_F(Registry, AccessRightsOfTheOpenKeyAreEnforced) {
  // Opening does not create a key, so it has to exist before the two opens below. The returned
  // handle is not needed.
  Create(u"Software\\Vesk");
  RegistryKeyHandle reader;
  // The 64-bit view flag may be combined with the read right and adds no right to write, as the
  // next two calls show.
  ASSERT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Vesk", kKeyRead | kKeyWow64_64Key, &reader), kErrorSuccess);
  EXPECT_EQ(SetRegistryValue(reader, u"x", kRegSz, RegistryTextData(u"1")), kErrorAccessDenied);
  EXPECT_EQ(DeleteRegistryValue(reader, u"x"), kErrorAccessDenied);

  RegistryKeyHandle setter;
  ASSERT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Vesk", kKeySetValue, &setter), kErrorSuccess);
  EXPECT_EQ(SetRegistryValue(setter, u"x", kRegSz, RegistryTextData(u"1")), kErrorSuccess);
  RegistryValue value;
  // The right to set does not include the right to query. The reader, opened before the value
  // existed, still finds it, so a handle looks at the live key and not at a copy made on opening.
  EXPECT_EQ(QueryRegistryValue(setter, u"x", &value), kErrorAccessDenied);
  EXPECT_EQ(QueryRegistryValue(reader, u"x", &value), kErrorSuccess);
}

TEST_F(Registry, DeletingRemovesOnlyThatValue) {
  const RegistryKeyHandle key = Create(u"K");
  ASSERT_EQ(SetRegistryValue(key, u"a", kRegSz, RegistryTextData(u"1")), kErrorSuccess);
  ASSERT_EQ(SetRegistryValue(key, u"b", kRegSz, RegistryTextData(u"2")), kErrorSuccess);
  // Deleting by "A" removes "a", because value names ignore case here too. The second delete then
  // reports that nothing is there.
  EXPECT_EQ(DeleteRegistryValue(key, u"A"), kErrorSuccess);
  EXPECT_EQ(DeleteRegistryValue(key, u"a"), kErrorFileNotFound);
  RegistryValue value;
  EXPECT_EQ(QueryRegistryValue(key, u"a", &value), kErrorFileNotFound);
  EXPECT_EQ(Query(key, u"b").data, RegistryTextData(u"2"));
}

TEST_F(Registry, ReadersNeverSeeAHalfWrittenValue) {
  const RegistryKeyHandle key = Create(u"K");
  // The two texts differ in letter and in length, 30000 against 20000 units, so a mixture or a
  // cut-off value equals neither of them.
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
      // The value exists before the thread starts and is never deleted, so a failed query counts
      // as torn just like wrong bytes.
      if (status != kErrorSuccess || (value.data != a && value.data != b)) ++torn;
      ++reads;
    }
  });
  // The value starts as a, and i = 0 writes b, i = 1 writes a and so on, so each write changes
  // both content and length.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(SetRegistryValue(key, u"v", kRegSz, i % 2 ? a : b), kErrorSuccess);
  done = true;
  reader.join();
  // With no read at all, a torn count of zero would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
}

TEST_F(Registry, TwoProcessesWritingDifferentValuesBothKeepTheirs) {
  constexpr int kCount = 60;
  // Handed to both child processes so that they write into this test's private registry and not
  // the user's own.
  const std::vector<std::string> env = {home_.configEntry()};
  testsupport::Subprocess first({REGISTRY_WRITER_PROBE, "first", std::to_string(kCount)}, env);
  testsupport::Subprocess second({REGISTRY_WRITER_PROBE, "second", std::to_string(kCount)}, env);
  // Waiting for both lines before either stdin is closed makes sure that both processes are up, so
  // their writes can overlap.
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
      // The names run from first0 to first59 and from second0 to second59, and first3 holds "21".
      // A process that wrote back an outdated copy of the key would erase some of the other's
      // values, and the query below would miss them.
      const std::u16string name = prefix + Utf8ToUtf16(std::to_string(i));
      RegistryValue value;
      ASSERT_EQ(QueryRegistryValue(key, name, &value), kErrorSuccess) << Utf16ToUtf8(name);
      EXPECT_EQ(value.data, RegistryTextData(Utf8ToUtf16(std::to_string(i * 7))));
    }
  }
}

}  // namespace
