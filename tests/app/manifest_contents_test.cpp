/*
 * Feeds small manifests to the reader and checks the list of entries and the texts that come out.
 * Most tests hand ReadChildren only the child elements and look at the reading it returns, or at
 * its single entry through OnlyEntry. The last two call ReadManifest directly, with a reader that
 * has been given its key and told to decipher, because they need a list that already holds
 * entries. Together they fix the rules for names, addresses, flags, numbers and repeated elements.
 */
#include "app/manifest/manifest_contents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "manifest_samples.h"

namespace {

using namespace manifesttest;

// The one entry of a manifest with the given entry element.
UpdateEntry OnlyEntry(std::string_view element) {
  Reading reading = ReadChildren(element);
  EXPECT_TRUE(reading.found);
  EXPECT_EQ(reading.entries.size(), 1u);
  // The expectations above do not stop the test, and front() on an empty container is undefined; a
  // default entry lets the caller's comparisons go on instead.
  return reading.entries.empty() ? UpdateEntry{} : reading.entries.front();
}

TEST(ManifestContents, HistoryUpgraderAndPackagesInOrder) {
  const Reading reading = ReadChildren(
      "<history>1. faster start|2. 修复</history>"
      "<upgrade><v>1.0.0.9</v><f>/vesk/upgrade.exe</f></upgrade>"
      "<win7_x64><v>2.3.0.1</v><f>/vesk/setup_x64.exe</f><cn>VeskSetupWnd</cn></win7_x64>"
      "<win7><v>2.3.0.1</v><f>http://mirror.example/p/setup.exe</f></win7>");
  EXPECT_TRUE(reading.found);
  EXPECT_EQ(reading.texts.history, u"1. faster start|2. 修复");
  EXPECT_EQ(reading.texts.upgraderVersion, u"1.0.0.9");
  // An assertion, not an expectation: the indexing below must not run on a shorter list.
  ASSERT_EQ(reading.entries.size(), 3u);
  EXPECT_EQ(reading.entries[0].name, u"upgrade");
  EXPECT_EQ(reading.entries[0].address, u"http://dl.example/vesk/upgrade.exe");
  EXPECT_EQ(reading.entries[0].fileName, u"upgrade.exe");
  EXPECT_EQ(reading.entries[1].name, u"win7_x64");
  EXPECT_EQ(reading.entries[1].version, u"2.3.0.1");
  EXPECT_EQ(reading.entries[1].windowClass, u"VeskSetupWnd");
  EXPECT_EQ(reading.entries[2].name, u"win7");
  EXPECT_EQ(reading.entries[2].address, u"http://mirror.example/p/setup.exe");
  EXPECT_EQ(reading.entries[2].fileName, u"setup.exe");
  // The manifest supplies neither of these fields, so reading has to leave them at their initial
  // values.
  for (const UpdateEntry& entry : reading.entries) {
    EXPECT_FALSE(entry.selected);
    EXPECT_TRUE(entry.installedVersion.empty());
  }
}

// An element with no children, such as Win7_X64 here, still makes an entry.
TEST(ManifestContents, NameIsLoweredAndUpgradeMatchesInAnyCase) {
  const Reading reading = ReadChildren("<Upgrade><v>3.1.0.0</v></Upgrade><Win7_X64/>");
  ASSERT_EQ(reading.entries.size(), 2u);
  EXPECT_EQ(reading.entries[0].name, u"upgrade");
  EXPECT_EQ(reading.texts.upgraderVersion, u"3.1.0.0");
  EXPECT_EQ(reading.entries[1].name, u"win7_x64");
}

// The last history and the last upgrader version win, yet both upgrade elements stay in the list.
// History elements make no entry, so four children give two entries.
TEST(ManifestContents, LaterHistoryAndUpgradeReplaceEarlierOnes) {
  const Reading reading = ReadChildren(
      "<history>old</history><upgrade><v>1.0.0.1</v></upgrade><HISTORY>new</HISTORY><upgrade><v>1.0.0.2</v></upgrade>");
  EXPECT_EQ(reading.texts.history, u"new");
  EXPECT_EQ(reading.texts.upgraderVersion, u"1.0.0.2");
  EXPECT_EQ(reading.entries.size(), 2u);
}

// Text that begins with "http" in any case is the address as it stands; other text is put straight
// after the download base, with no separator added. The file name is what follows the last slash
// once the query or fragment is cut off. In "/get?f=/setup.exe" the cut leaves "/get", so the name
// is "get" and not "setup.exe". With no slash left, or an unusable name behind it, the entry's
// name with ".exe" is used, here "pkg.exe".
TEST(ManifestContents, AddressAndFileNameFromF) {
  struct Case {
    std::string_view f;
    std::u16string address;
    std::u16string fileName;
  } cases[] = {
      {"/vesk/2.3/setup.exe", u"http://dl.example/vesk/2.3/setup.exe", u"setup.exe"},
      {"/setup.exe", u"http://dl.example/setup.exe", u"setup.exe"},
      {"HTTP://CDN.example/A/Setup.EXE", u"HTTP://CDN.example/A/Setup.EXE", u"Setup.EXE"},
      {"https://cdn.example/x/y.exe", u"https://cdn.example/x/y.exe", u"y.exe"},
      {"setup.exe", u"http://dl.example" u"setup.exe", u"pkg.exe"},
      {"httpsetup.exe", u"httpsetup.exe", u"pkg.exe"},
      // Names that would leave the download folder, or name no file at all.
      {"/vesk/", u"http://dl.example/vesk/", u"pkg.exe"},
      {"/vesk/..", u"http://dl.example/vesk/..", u"pkg.exe"},
      {"/vesk/.", u"http://dl.example/vesk/.", u"pkg.exe"},
      {"/vesk/..\\..\\evil.exe", u"http://dl.example/vesk/..\\..\\evil.exe", u"pkg.exe"},
      {"/vesk/a\\b.exe", u"http://dl.example/vesk/a\\b.exe", u"pkg.exe"},
      {"/vesk/...", u"http://dl.example/vesk/...", u"..."},
      // A signed address: the query and the fragment are no part of the name.
      {"https://cdn.example/x/y.exe?Expires=9&amp;Signature=a/b", u"https://cdn.example/x/y.exe?Expires=9&Signature=a/b",
       u"y.exe"},
      {"/vesk/setup.exe#v2", u"http://dl.example/vesk/setup.exe#v2", u"setup.exe"},
      {"/vesk/setup.exe?", u"http://dl.example/vesk/setup.exe?", u"setup.exe"},
      {"/get?f=/setup.exe", u"http://dl.example/get?f=/setup.exe", u"get"},
      {"setup.exe?f=/x.exe", u"http://dl.example" u"setup.exe?f=/x.exe", u"pkg.exe"},
      {"/vesk/?f=x.exe", u"http://dl.example/vesk/?f=x.exe", u"pkg.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    const UpdateEntry entry = OnlyEntry("<pkg><f>" + std::string(c.f) + "</f></pkg>");
    EXPECT_EQ(entry.address, c.address);
    EXPECT_EQ(entry.fileName, c.fileName);
  }
}

TEST(ManifestContents, EntryWithoutFHasNoAddressNorFileName) {
  const UpdateEntry entry = OnlyEntry("<pkg><v>1.0.0.0</v></pkg>");
  EXPECT_TRUE(entry.address.empty());
  EXPECT_TRUE(entry.fileName.empty());
}

// The flags do not mirror each other. For cf, ef and rd only the word "false", in any case, gives
// false; other text, even none, gives true. For u only "true" gives true. A missing element leaves
// cf true and the rest false. Blanks are not trimmed, so " false" makes cf true and " true" leaves
// u false. When an element is repeated the last one counts.
TEST(ManifestContents, Flags) {
  struct Case {
    std::string_view children;
    bool cf, ef, rd, u;
  } cases[] = {
      {"", true, false, false, false},
      {"<cf>false</cf><ef>FALSE</ef><rd>False</rd><u>true</u>", false, false, false, true},
      {"<cf>no</cf><ef>0</ef><rd></rd><u>TRUE</u>", true, true, true, true},
      {"<CF>fAlSe</CF><EF>x</EF><RD>true</RD><U>TrUe</U>", false, true, true, true},
      {"<u>yes</u>", true, false, false, false},
      {"<u>1</u>", true, false, false, false},
      {"<u> true</u><cf> false</cf>", true, false, false, false},
      {"<u>true</u><u>false</u>", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    const UpdateEntry entry = OnlyEntry("<pkg>" + std::string(c.children) + "</pkg>");
    EXPECT_EQ(entry.cfFlag, c.cf);
    EXPECT_EQ(entry.efFlag, c.ef);
    EXPECT_EQ(entry.rdFlag, c.rd);
    EXPECT_EQ(entry.uFlag, c.u);
  }
}

// The same text is read into a 64-bit sz and a 32-bit p. Leading blanks and one sign are accepted,
// reading stops at the first character that is not a digit, and no digits give 0, as in "- 5". A
// value out of range is clamped to the nearest limit of its own width: "-2147483649" fits sz
// exactly but becomes kMin32 in p.
TEST(ManifestContents, LeadingIntegers) {
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
  constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
  struct Case {
    std::string_view text;
    int64_t sz;
    int32_t p;
  } cases[] = {
      {"", 0, 0},
      {"42abc", 42, 42},
      {"123456789012", 123456789012, kMax32},
      {"-7", -7, -7},
      {"+3", 3, 3},
      {"  12 ", 12, 12},
      {"x1", 0, 0},
      {"- 5", 0, 0},
      {"2147483647", 2147483647, kMax32},
      {"-2147483648", -2147483648LL, kMin32},
      {"-2147483649", -2147483649LL, kMin32},
      {"9223372036854775807", kMax64, kMax32},
      {"99999999999999999999", kMax64, kMax32},
      {"-99999999999999999999", kMin64, kMin32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const UpdateEntry entry = OnlyEntry("<pkg><sz>" + std::string(c.text) + "</sz><p>" + std::string(c.text) + "</p></pkg>");
    EXPECT_EQ(entry.szValue, c.sz);
    EXPECT_EQ(entry.pValue, c.p);
  }
}

// Child names match in any case and the last of a repeated element wins, so V replaces v and the
// second F decides both address and file name. Names must match whole: size is not sz, and szValue
// stays 0.
TEST(ManifestContents, TextFieldsDuplicatesAndOtherChildren) {
  const UpdateEntry entry = OnlyEntry(
      "<pkg><N>Vesk &amp; more</N><v>1.0.0.1</v><V>1.0.0.2</V><d>line|line</d><cn>A</cn><cn>B</cn>"
      "<size>99</size><f>/a/first.exe</f><F>/b/second.exe</F></pkg>");
  EXPECT_EQ(entry.nText, u"Vesk & more");
  EXPECT_EQ(entry.version, u"1.0.0.2");
  EXPECT_EQ(entry.dText, u"line|line");
  EXPECT_EQ(entry.windowClass, u"B");
  EXPECT_EQ(entry.szValue, 0);
  EXPECT_EQ(entry.address, u"http://dl.example/b/second.exe");
  EXPECT_EQ(entry.fileName, u"second.exe");
}

// The version is joined from pieces in document order: "1." and the nested "2", then ".3" and the
// CDATA ".4". The comment between them adds nothing, and blanks and line breaks inside d are kept.
TEST(ManifestContents, TextContentIsEveryDescendantText) {
  const UpdateEntry entry = OnlyEntry("<pkg><v>1.<b>2</b><!-- not text -->.3<![CDATA[.4]]></v><d> a\n b </d></pkg>");
  EXPECT_EQ(entry.version, u"1.2.3.4");
  EXPECT_EQ(entry.dText, u" a\n b ");
}

// Nodes that are not elements go by their DOM names, the processing instruction by its target. The
// line break and blanks before pkg make no seventh entry, because the document drops text that is
// white space only.
TEST(ManifestContents, EveryKindOfChildNodeIsAnEntry) {
  const Reading reading = ReadChildren(
      "<!-- packages follow --><upgrade><v>1.0.0.1</v></upgrade>stray text<![CDATA[raw]]><?note x?>"
      "\n  <pkg/>");
  ASSERT_EQ(reading.entries.size(), 6u);
  const std::u16string names[] = {u"#comment", u"upgrade", u"#text", u"#cdata-section", u"note", u"pkg"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(reading.entries[i].name, names[i]);
  const UpdateEntry& comment = reading.entries[0];
  // A comment has no child elements, so its entry holds the defaults, with cfFlag true as for an
  // empty package.
  EXPECT_TRUE(comment.version.empty() && comment.address.empty() && comment.fileName.empty() && comment.nText.empty());
  EXPECT_TRUE(comment.cfFlag);
  EXPECT_FALSE(comment.efFlag || comment.rdFlag || comment.uFlag || comment.selected);
  EXPECT_EQ(comment.szValue, 0);
  EXPECT_EQ(comment.pValue, 0);
}

TEST(ManifestContents, BodyWithoutManifestAppendsNothing) {
  std::deque<UpdateEntry> entries(1);
  entries[0].name = u"kept";
  // Four ways to fail: a body enciphered with another key, a different root element, XML that is
  // not well-formed, and three raw bytes. Each gets a fresh reader and fresh texts, so nothing
  // carries over, while the list is shared and must keep its one entry through all of them.
  for (const std::string& body :
       {Encipher(Utf8Text("<UpdateList><pkg/></UpdateList>"), "wrongkey"), Encipher(Utf8Text("<Other><pkg/></Other>")),
        Encipher(Utf8Text("<UpdateList><pkg></UpdateList>")), std::string("\x01\x02\x03")}) {
    ManifestReader reader;
    reader.SetKey(kKey);
    reader.SetDeciphering(true);
    ManifestTexts texts;
    EXPECT_FALSE(ReadManifest(reader, body, kDownloadBase, texts, entries));
    EXPECT_TRUE(texts.history.empty());
    EXPECT_TRUE(texts.upgraderVersion.empty());
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, u"kept");
}

TEST(ManifestContents, EntriesAreAppendedToTheList) {
  std::deque<UpdateEntry> entries;
  ManifestReader reader;
  reader.SetKey(kKey);
  reader.SetDeciphering(true);
  ManifestTexts texts;
  const std::string body = Encipher(Utf8Text("<UpdateList><a/><b/></UpdateList>"));
  ASSERT_TRUE(ReadManifest(reader, body, kDownloadBase, texts, entries));
  // Appending at the end of a std::deque leaves references to its elements valid, so this pointer
  // may be compared after the second read. A vector could reallocate and leave it dangling.
  const UpdateEntry* first = &entries[0];
  ASSERT_TRUE(ReadManifest(reader, body, kDownloadBase, texts, entries));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(&entries[0], first);  // records stay where they are while the list grows
  EXPECT_EQ(entries[3].name, u"b");
}

}  // namespace
