// The Linux registry store: one text file in the user's configuration folder, its text form for every
// type, hand-written files, and a file that cannot be used or read.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/linux/extensions.h"
#include "platform/strings.h"
#include "tests/platform/registry_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;
using testsupport::FileContents;
using testsupport::WriteFileContents;

using registrytest::Create;
using registrytest::Query;
using RegistryStore = registrytest::PrivateRegistry;

TEST_F(RegistryStore, LivesInTheUserConfigFolder) {
  EXPECT_EQ(RegistryFilePath(), testsupport::PathText(home_.registryFile()));
  // A relative XDG_CONFIG_HOME does not count; the home folder's ".config" does.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", home_.root().c_str(), 1);
  // Taken while HOME points at the test's folder, and compared only after HOME is back.
  const std::u16string path = RegistryFilePath();
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(path, testsupport::PathText(home_.root() / ".config/Lorvane/Vesk/registry.ini"));
}

TEST_F(RegistryStore, AKeyIsASectionOfTheFile) {
  RegistryKeyHandle key;
  // Opening never creates: a missing key is reported as such, and no file appears as a side
  // effect.
  EXPECT_EQ(OpenRegistryKey(RegistryRoot::kCurrentUser, u"Software\\Lorvane\\Vesk", kKeyRead, &key), kErrorFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(home_.registryFile()));

  Create(u"Software\\Lorvane\\Vesk");
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\n");
  // Opening an existing key again changes nothing.
  Create(u"SOFTWARE\\lorvane\\VESK");
  // The second path differs only in case, so it finds the same section, and the spelling of the
  // first creation stays in the file.
  EXPECT_EQ(FileContents(home_.registryFile()), "[Software\\Lorvane\\Vesk]\n");
}

TEST_F(RegistryStore, MalformedKeyPathsWriteNothing) {
  RegistryKeyHandle key;
  // In turn: an empty part at the start, at the end and in the middle, and a line feed, which
  // would split the section's line in two.
  for (std::u16string_view path : {u"\\Software", u"Software\\", u"a\\\\b", u"a\nb"}) {
    EXPECT_EQ(CreateRegistryKey(RegistryRoot::kCurrentUser, path, kKeyAllAccess, &key), kErrorInvalidParameter);
  }
  EXPECT_FALSE(std::filesystem::exists(home_.registryFile()));
}

TEST_F(RegistryStore, EveryTypeHasATextFormThatReadsBackTheSame) {
  // Text that would not come back the same as a plain line is stored as its bytes, with the type's
  // number in hex(N). Unterminated is 6100, an "a" without its closing zero. EmptyInsideMulti
  // holds "a", an empty text and "b"; as a list of texts it would seem to end at the empty one. In
  // names, "=" and ":" are escaped, as is a leading ";" or "["; a value may hold "=" and ":" as
  // they are, since it starts at the first unescaped "=".
  const RegistryKeyHandle key = Create(u"Software\\Types");
  // The line of each value of registrytest::ValueCases().
  const std::map<std::u16string, std::string> lines = {
      {u"Text", "Text=/home/a b/\xe7\xbb\xb4\xe6\x96\xaf\xe5\x85\x8b"},
      {u"Escapes", "Escapes=a\\\\b\\nc\\rd"},
      {u"Empty", "Empty="},
      {u"Spaces", "Spaces=  padded  "},
      {u"Expand", "Expand:expand=%HOME%/x"},
      {u"Multi", "Multi:multi=a\\0bc"},
      {u"NoTexts", "NoTexts:multi="},
      {u"Count", "Count:dword=10"},
      {u"Big", "Big:qword=18446744073709551615"},
      {u"Blob", "Blob:hex(3)=00ab10"},
      {u"Nothing", "Nothing:hex(0)="},
      {u"ShortDword", "ShortDword:hex(4)=0102"},
      {u"Unterminated", "Unterminated:hex(1)=6100"},
      {u"OddSize", "OddSize:hex(1)=610000"},
      {u"InnerZero", "InnerZero:hex(1)=6100000062000000"},
      {u"LoneSurrogate", "LoneSurrogate:hex(1)=00d80000"},
      {u"EmptyInsideMulti", "EmptyInsideMulti:hex(7)=610000000000620000000000"},
      {u"Custom", "Custom:hex(74565)=01"},
      {u"a=b:c", "a\\=b\\:c=v=w:x"},
      {u";comment-like", "\\;comment-like=1"},
      {u"[section-like]", "\\[section-like]=2"},
      {u"", "=default"},
  };
  const std::vector<registrytest::ValueCase> cases = registrytest::ValueCases();
  // Equal sizes here and the lookup of each name below tie the two tables together: a case added
  // to ValueCases() without its line in this map fails the test.
  ASSERT_EQ(cases.size(), lines.size());
  for (const registrytest::ValueCase& c : cases) {
    ASSERT_EQ(SetRegistryValue(key, c.name, c.type, c.data), kErrorSuccess) << Utf16ToUtf8(c.name);
  }
  const std::string file = FileContents(home_.registryFile());
  for (const registrytest::ValueCase& c : cases) {
    ASSERT_EQ(lines.count(c.name), 1u) << Utf16ToUtf8(c.name);
    const std::string& line = lines.at(c.name);
    // The line feeds on both sides make this a match of a whole line; without them "=default"
    // would also be found inside a longer one. The first value has a line feed before it too, from
    // the section's line.
    EXPECT_NE(file.find("\n" + line + "\n"), std::string::npos) << line << "\n" << file;
    const RegistryValue back = Query(key, c.name);
    EXPECT_EQ(back.type, c.type) << Utf16ToUtf8(c.name);
    EXPECT_EQ(back.data, c.data) << Utf16ToUtf8(c.name);
  }
}

TEST_F(RegistryStore, HandWrittenFilesAreReadAndTheirOtherLinesKept) {
  // Mixes both kinds of line end and holds a comment, a line without "=", a number that does not
  // parse, one name twice in different case, and the same section opened again in another case.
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
  // Of two lines for one name, the later one counts.
  EXPECT_EQ(Query(key, u"TWICE").data, RegistryTextData(u"second"));
  EXPECT_EQ(Query(key, u"Later").data, RegistryTextData(u"merged"));
  RegistryValue value;
  // A line whose number cannot be read gives no value, yet it stays in the file, as the text after
  // the next write shows.
  EXPECT_EQ(QueryRegistryValue(key, u"Broken", &value), kErrorFileNotFound);

  ASSERT_EQ(SetRegistryValue(key, u"New", kRegSz, RegistryTextData(u"1")), kErrorSuccess);
  // One write puts the whole file into the store's own form: line feeds only, backslashes doubled,
  // the two "Twice" lines joined at the place of the first with the value of the second, and the
  // repeated section merged into the first. Lines that are not values stay where they were, and
  // the new value goes to the section's end.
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
  // Several writes, because the loss would grow with each: the three carriage returns of "not
  // understood" would become two, then one, then none. The value changes each time, so every round
  // has something to write.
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

TEST_F(RegistryStore, DeletingRemovesTheValuesLine) {
  const RegistryKeyHandle key = Create(u"K");
  SetRegistryValue(key, u"a", kRegSz, RegistryTextData(u"1"));
  SetRegistryValue(key, u"b", kRegSz, RegistryTextData(u"2"));
  // Deleting matches names without regard to case as well: "A" removes the line of "a", and no
  // blank line is left in its place.
  EXPECT_EQ(DeleteRegistryValue(key, u"A"), kErrorSuccess);
  EXPECT_EQ(FileContents(home_.registryFile()), "[K]\nb=2\n");
}

TEST_F(RegistryStore, AKeyRemovedFromTheFileIsGoneForItsHandles) {
  const RegistryKeyHandle key = Create(u"K");
  // Stands for another program rewriting the file while the handle is open. The next write has to
  // go by the file as it is now; working from a remembered copy would bring [K] back and drop
  // [Other].
  WriteFileContents(home_.registryFile(), "[Other]\n");
  EXPECT_EQ(SetRegistryValue(key, u"a", kRegSz, RegistryTextData(u"1")), kErrorKeyDeleted);
  EXPECT_EQ(FileContents(home_.registryFile()), "[Other]\n");
}

TEST_F(RegistryStore, AnUnusableFolderFailsWithoutTouchingAnything) {
  // The configuration folder is a plain file: nothing can be created below it.
  WriteFileContents(home_.config(), "not a folder");
  RegistryKeyHandle key;
  // The failure shows already when the key is created, not at the first value, and the file
  // standing in the folder's place keeps its text.
  EXPECT_EQ(CreateRegistryKey(RegistryRoot::kCurrentUser, u"K", kKeyAllAccess, &key), kErrorWriteFault);
  EXPECT_EQ(FileContents(home_.config()), "not a folder");
}

TEST_F(RegistryStore, AnUnreadableStoreIsNeverOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const RegistryKeyHandle key = Create(u"K");
  SetRegistryValue(key, u"keep", kRegSz, RegistryTextData(u"me"));
  // Replacing a file needs rights on its folder only, so this mode alone would not stop a new file
  // from taking its place. The store has to stop at the failed read; taking the file for empty
  // would lose "keep".
  std::filesystem::permissions(home_.registryFile(), std::filesystem::perms::none);
  EXPECT_EQ(SetRegistryValue(key, u"other", kRegSz, RegistryTextData(u"x")), kErrorReadFault);
  // Makes the file readable again so that the test itself can look at it.
  std::filesystem::permissions(home_.registryFile(), std::filesystem::perms::owner_read);
  EXPECT_EQ(FileContents(home_.registryFile()), "[K]\nkeep=me\n");
}

TEST_F(RegistryStore, ReplacingTheFileLeavesNoTemporaryFile) {
  const RegistryKeyHandle key = Create(u"K");
  // The first round adds the value, the later two replace a file that already holds it; the last
  // one, "2", must be the only line left.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(SetRegistryValue(key, u"v", kRegSz, RegistryTextData(Utf8ToUtf16(std::to_string(i)))), kErrorSuccess);
  }
  EXPECT_EQ(FileContents(home_.registryFile()), "[K]\nv=2\n");
  EXPECT_FALSE(std::filesystem::exists(home_.registryFile().string() + ".tmp"));
}

}  // namespace
