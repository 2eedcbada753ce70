/*
 * Checks how a product version is read out of an executable and how two version texts are
 * compared. Reading is tested on two levels: GetProductVersion by file path, and VersionOf, which
 * hands bytes in memory to the platform reader so that images can be cut or patched without
 * touching the disk. Both give an empty text when there is no usable record. The damage tests
 * start from an intact image whose version is known and apply their change to a fresh copy. The
 * comparison tests need no files and are a table of pairs.
 */
#include "app/version_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/version_info.h"
#include "tests/support/fixture_folder.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kFixtures = testsupport::FixtureFolder("app");

std::u16string Fixture(const std::string& name) { return platform::FromFsPath(kFixtures / name); }

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::vector<uint8_t> Bytes(const std::string& name) { return FileBytes(kFixtures / name); }

// A program of ours with a version record of its own.
const std::filesystem::path kVersionProbe = testsupport::BesideTestProgram(VERSION_PROBE);

// Each 32-bit half holds two parts, the high word first: 0x00020001 and 0x00030004 give 2.1.3.4.
// An empty result means that the reader found no version.
std::string VersionOf(const std::vector<uint8_t>& image) {
  const auto version = platform::ReadExecutableVersion(std::span<const uint8_t>(image));
  if (!version) return "";
  return std::to_string(version->productMs >> 16) + "." + std::to_string(version->productMs & 0xFFFF) + "." +
         std::to_string(version->productLs >> 16) + "." + std::to_string(version->productLs & 0xFFFF);
}

// Where the version record starts: its key, less the 6 header bytes.
size_t RecordOffset(const std::vector<uint8_t>& image) {
  // The record stores its key as little-endian UTF-16, so each ASCII character is followed by a
  // zero byte. The first match is taken.
  const std::u16string key = u"VS_VERSION_INFO";
  std::vector<uint8_t> pattern;
  for (char16_t c : key) {
    pattern.push_back(static_cast<uint8_t>(c));
    pattern.push_back(0);
  }
  const auto at = std::search(image.begin(), image.end(), pattern.begin(), pattern.end());
  EXPECT_NE(at, image.end());
  return static_cast<size_t>(at - image.begin()) - 6;
}

// Writes the low byte first, as PE fields are stored: 0xFFFFFFF0 becomes F0 FF FF FF. There is no
// bounds check, so the caller must keep all four bytes inside the image.
void Put32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put16(std::vector<uint8_t>& image, size_t at, uint16_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(ProductVersion, ReadsTheProductVersionOfRealExecutables) {
  struct Case {
    const char* file;
    std::u16string version;
  };
  // Each fixture's file version and its ProductVersion string differ from the product version.
  const Case cases[] = {
      {"version32.exe", u"2.1.3.4"},        // PE32
      {"version64.exe", u"10.0.65535.1"},   // PE32+, among other resources
      {"upgrader.exe", u"1.0.0.1"},         // language-neutral record
      {"noversion.exe", u""},               // resources without a version record
      {"noresources.exe", u""},
      {"truncated.exe", u""},
      {"missing.exe", u""},
  };
  // The failing files give the same empty text, so the caller cannot tell a missing file from one
  // without a record.
  for (const Case& c : cases) EXPECT_EQ(GetProductVersion(Fixture(c.file)), c.version) << c.file;
  EXPECT_EQ(GetProductVersion(u""), u"");
  EXPECT_EQ(GetProductVersion(platform::FromFsPath(kFixtures)), u"");  // a folder
#ifdef _WIN32
  EXPECT_EQ(GetProductVersion(platform::FromFsPath(kFixtures / "NUL")), u"");  // a device
#else
  // This device delivers bytes without end, so a reader that tried to load it whole would not
  // return.
  EXPECT_EQ(GetProductVersion(u"/dev/zero"), u"");  // not a regular file
#endif
}

TEST(ProductVersion, ReadsExecutablesInFoldersOfAnyName) {
  testsupport::TempDir root;
  const std::vector<uint8_t> image = Bytes("version32.exe");
  // The names cover Chinese characters, accented Latin letters and a character outside the basic
  // plane, which takes two UTF-16 units.
  for (const std::u16string name : {u"测试 folder/版本.exe", u"Zoë/Ärger.exe", u"\U0001F600/x.exe"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const std::filesystem::path file = root.path() / platform::ToFsPath(name);
    std::filesystem::create_directories(file.parent_path());
    // The string is built from a pair of iterators, so zero bytes in the image do not end it
    // early.
    testsupport::WriteFileContents(file, std::string(image.begin(), image.end()));
    EXPECT_EQ(GetProductVersion(testsupport::PathText(file)), u"2.1.3.4");
  }
}

TEST(ProductVersion, TheFixedRecordGivesBothVersions) {
  const auto version = platform::ReadExecutableVersion(Fixture("version32.exe"));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->fileMs, (9u << 16) | 8);
  EXPECT_EQ(version->fileLs, (7u << 16) | 6);
}

TEST(ProductVersion, TheRunningProgramAndItsFileCarryTheBuiltVersion) {
  // The form without an argument and the one given the program's own path must agree.
  EXPECT_EQ(GetProductVersion(), platform::Utf8ToUtf16(VESK_BUILT_VERSION));
  EXPECT_EQ(GetProductVersion(platform::ExecutablePath()), platform::Utf8ToUtf16(VESK_BUILT_VERSION));
}

TEST(ProductVersion, AProgramWithAVersionOfItsOwn) {
  const std::string probe = platform::Utf16ToUtf8(platform::FromFsPath(kVersionProbe));
  EXPECT_EQ(GetProductVersion(platform::FromFsPath(kVersionProbe)), u"3.20.65535.0");
  // Run without arguments the probe prints its own version; given a path it prints that file's
  // version, which is an empty line when there is none.
  EXPECT_EQ(testsupport::RunAndCapture({probe}).second, "3.20.65535.0\n");
  // Other programs of ours without a record, and foreign ones, have no version.
#ifdef _WIN32
  const std::string foreign = platform::Utf16ToUtf8(Fixture("noversion.exe"));
#else
  const std::string foreign = "/bin/sh";
#endif
  EXPECT_EQ(testsupport::RunAndCapture({probe, foreign}).second, "\n");
}

TEST(ProductVersion, EveryTruncationGivesNoVersionOrTheWholeAnswer) {
  const std::vector<uint8_t> whole = Bytes("version64.exe");
  // The bound is inclusive, so the last pass reads the complete file and shows that the empty
  // results before it come from the cuts.
  for (size_t size = 0; size <= whole.size(); ++size) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    const std::string version = VersionOf(cut);
    // A file shorter than its sections say is a truncated image, even when the record is all there.
    EXPECT_EQ(version, size < whole.size() ? "" : "10.0.65535.1") << size;
  }
}

#ifndef _WIN32
// The Linux build's programs carry their record in an ELF section; a Windows build's are PE images
// like the fixtures above.
TEST(ProductVersion, DamagedCopiesOfOurOwnProgramsGiveNoVersion) {
  const std::vector<uint8_t> whole = FileBytes(kVersionProbe);
  // Without this the empty results below would prove nothing.
  ASSERT_EQ(VersionOf(whole), "3.20.65535.0");
  // The section table ends the file.
  EXPECT_EQ(VersionOf(std::vector<uint8_t>(whole.begin(), whole.end() - 1)), "");
  const std::string name = ".vesk_version";
  // The section's name in the section-name table near the end (the reader holds the text as well).
  const auto at = std::find_end(whole.begin(), whole.end(), name.begin(), name.end());
  ASSERT_NE(at, whole.end());
  std::vector<uint8_t> renamed = whole;
  // The match starts at the dot, so one further is the v. Changing its case is enough for the
  // section not to be found.
  renamed[static_cast<size_t>(at - whole.begin()) + 1] = 'V';
  EXPECT_EQ(VersionOf(renamed), "");
  std::vector<uint8_t> wrongClass = whole;
  // Byte 4 of an ELF file is its class, where 1 means 32-bit and 2 means 64-bit.
  wrongClass[4] = 1;  // 32-bit
  EXPECT_EQ(VersionOf(wrongClass), "");
}
#endif

// One field is damaged per case, working inward from the file headers through the sections and the
// resource tree to the version record. The offsets fit the layout of version32.exe and have to be
// worked out again if that fixture is rebuilt differently.
TEST(ProductVersion, MalformedImagesGiveNoVersion) {
  const std::vector<uint8_t> good = Bytes("version32.exe");
  const size_t record = RecordOffset(good);
  // The PE header starts at 0x40; its 4-byte signature and the 20-byte file header come before the
  // optional header, which puts it at 88.
  const size_t optional = 0x40 + 4 + 20;
  // Skips the 224-byte PE32 optional header and one 40-byte section header, so this is the second
  // entry of the section table.
  const size_t rsrcHeader = optional + 224 + 40;
  // File offset of the root resource directory. Its header takes 16 bytes, so the first entry's id
  // is at tree + 16 and its target at tree + 20.
  const size_t tree = 0x400;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> patch;
  };
  // The resource entry is the third 8-byte data directory, hence optional + 96 + 16. In the
  // resource tree a set high bit marks a subdirectory, so 0x80000000 points back to the root. In
  // the record, 6 header bytes and a 32-byte key with its terminator make 38, padded to 40, where
  // the signature stands; the fixed part needs 52 bytes, so 51 is one too few, and a length of 80
  // falls short of 40 + 52.
  const Case cases[] = {
      {"no MZ", [](auto& b) { b[0] = 'X'; }},
      {"PE header beyond the file", [](auto& b) { Put32(b, 0x3C, 0xFFFFFFF0); }},
      {"no PE signature", [](auto& b) { b[0x41] = 'X'; }},
      {"ROM image magic", [&](auto& b) { Put16(b, optional, 0x107); }},
      {"too few data directories", [&](auto& b) { Put32(b, optional + 92, 2); }},
      {"optional header too small for the resource directory", [&](auto& b) { Put16(b, 0x40 + 4 + 16, 96); }},
      {"no resource directory", [&](auto& b) { Put32(b, optional + 96 + 16, 0); }},
      {"resource directory outside every section", [&](auto& b) { Put32(b, optional + 96 + 16, 0x90000); }},
      {"section data beyond the file", [&](auto& b) { Put32(b, rsrcHeader + 20, 0x7FFFFFF0); }},
      {"section data size beyond the file", [&](auto& b) { Put32(b, rsrcHeader + 16, 0xFFFFFFFF); }},
      {"no sections", [](auto& b) { Put16(b, 0x40 + 4 + 2, 0); }},
      {"entry counts beyond the section", [&](auto& b) { Put16(b, tree + 12, 0xFFFF); Put16(b, tree + 14, 0xFFFF); }},
      {"no RT_VERSION type", [&](auto& b) { Put32(b, tree + 16, 3); }},
      {"type entry that is data, not a directory", [&](auto& b) { Put32(b, tree + 20, 0x48); }},
      {"type directory that points at the root", [&](auto& b) { Put32(b, tree + 20, 0x80000000); }},
      {"subdirectory beyond the section", [&](auto& b) { Put32(b, tree + 20, 0x8FFFFFF0); }},
      {"language entry that is a directory", [&](auto& b) { Put32(b, tree + 0x30 + 20, 0x80000000); }},
      {"data address outside every section", [&](auto& b) { Put32(b, tree + 0x48, 0x100); }},
      {"data size beyond the section", [&](auto& b) { Put32(b, tree + 0x4C, 0xFFFFFFFF); }},
      {"record shorter than stated", [&](auto& b) { Put32(b, tree + 0x4C, 60); }},
      {"record length beyond its data", [&](auto& b) { Put16(b, record, 0xFFFF); }},
      {"record length too short for the fixed part", [&](auto& b) { Put16(b, record, 80); }},
      {"fixed part too short", [&](auto& b) { Put16(b, record + 2, 51); }},
      {"another key", [&](auto& b) { b[record + 6] = 'X'; }},
      {"wrong signature", [&](auto& b) { b[record + 40] ^= 1; }},
  };
  // The untouched image must read correctly first, so that an empty result can be put down to the
  // patch.
  ASSERT_EQ(VersionOf(good), "2.1.3.4");
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.patch(image);
    EXPECT_EQ(VersionOf(image), "") << c.what;
  }
}

TEST(ProductVersion, NoSingleByteChangeBreaksTheReader) {
  // A changed byte may lie in the version numbers themselves, so another well-formed version is
  // accepted. What is ruled out is a crash or a text of another shape.
  const std::regex dotted("(\\d+\\.){3}\\d+");
  for (const char* name : {"version32.exe", "version64.exe"}) {
    const std::vector<uint8_t> good = Bytes(name);
    for (size_t at = 0; at < good.size(); ++at) {
      // Zero, the largest positive signed byte, the sign bit alone and all bits set push lengths
      // and offsets towards their extremes. Where the byte already has the value, the image is
      // simply unchanged.
      for (uint8_t value : {0x00, 0x7F, 0x80, 0xFF}) {
        std::vector<uint8_t> image = good;
        image[at] = value;
        const std::string version = VersionOf(image);
        EXPECT_TRUE(version.empty() || std::regex_match(version, dotted)) << name << " " << at;
      }
    }
  }
}

TEST(VersionOlder, TheDocumentedExamplesAndEdges) {
  struct Case {
    std::u16string a, b;
    bool older;
  };
  // Parts are compared as numbers, so 2.9 is older than 2.10. Once one side has no dot left, the
  // rest of both is read as a number: 1.2 against 1.2.1 ends as 2 against 2.1, which is 2 against
  // 2, and neither is older. Empty text is a case of its own: read as 0 it would be older than
  // 1.0, yet the answer is false.
  const Case cases[] = {
      {u"2.0.0.9", u"2.1.1.1", true},
      {u"2.9.0.0", u"2.10.0.0", true},
      {u"1.2.3.4", u"1.2.3.10", true},
      {u"1.2.3.10", u"1.2.3.4", false},
      {u"1.2", u"1.2.1", false},
      {u"1.2.1", u"1.2", false},
      {u"2.1", u"2.1.0", false},
      {u"2.1.0", u"2.1", false},
      {u"-1.0", u"0.0", true},
      {u"0.0", u"-1.0", false},
      {u"a.b", u"0.1", true},  // parts that are not numbers count as 0
      {u"x.0", u"0.0", false},
      {u"1a.2", u"1.3", true},  // letters after the digits are ignored
      {u"1.3", u"1a.2", false},
      {u"1.2b", u"1.2a", false},
      {u"2", u"10", true},
      {u"2.1", u"3", true},  // the whole remaining text 2.1 counts as 2
      {u"3", u"2.9", false},
      {u"1.0.0.1", u"1.0.0.1", false},
      {u"1.0.0.a", u"1.0.0.A", false},  // equal without regard to case
      {u"", u"1.0", false},
      {u"1.0", u"", false},
      {u"+1.5", u"1.6", true},
      {u" 1.0", u"1.0", true},  // a leading space is not a number: 0 < 1
      {u"1.99999999999", u"1.2147483647", false},  // beyond int: stays at the limit
      {u"1.2147483646", u"1.99999999999", true},
      {u"1..2", u"1.0.3", true},
      {u"1.2.3.4.5", u"1.2.3.4.6", true},
  };
  // False does not mean newer, which is why many pairs appear in both orders: 2.1 and 2.1.0 give
  // false both ways.
  for (const Case& c : cases) {
    EXPECT_EQ(IsVersionOlder(c.a, c.b), c.older)
        << platform::Utf16ToUtf8(c.a) << " vs " << platform::Utf16ToUtf8(c.b);
  }
}

}  // namespace
