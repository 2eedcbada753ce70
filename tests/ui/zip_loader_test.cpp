/*
 * Checks how CUIZipLoader opens archives from memory, from a file and from the program's
 * resources, and which entries it then hands out. The tests build most archives with MakeZip, open
 * them and judge the result by what ReadEntry returns. A loader holds one archive at a time:
 * closing it, opening another or failing to open one makes the earlier entries unreadable. Damage
 * may be noticed at either stage, in the directory when opening or in the data when reading.
 */
#include "ui/resources/zip_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_files.h"
#include "platform/module.h"
#include "platform/strings.h"

namespace {

using norui::CUIZipLoader;
using uitest::Bytes;
using uitest::MakeZip;

TEST(ZipLoader, EntriesAreFoundWithoutRegardToCase) {
  CUIZipLoader loader;
  // Both entries mix the case differently from the names asked for below, so folding only the
  // requested name would not be enough.
  ASSERT_TRUE(loader.OpenMemory(MakeZip({{"images/close.png", Bytes("close")}, {"Images/Upper.PNG", Bytes("upper")}})));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(loader.ReadEntry(bytes, u"IMAGES/Close.PNG"));
  EXPECT_EQ(bytes, Bytes("close"));
  ASSERT_TRUE(loader.ReadEntry(bytes, u"images/upper.png"));
  EXPECT_EQ(bytes, Bytes("upper"));
  EXPECT_FALSE(loader.ReadEntry(bytes, u"images/missing.png"));
  // A folder that exists only as a prefix of entry names is not an entry itself.
  EXPECT_FALSE(loader.ReadEntry(bytes, u"images"));
}

TEST(ZipLoader, OpensAnArchiveFileWithoutType) {
  uitest::TempFolder folder;
  folder.Write("skin.zip", MakeZip({{"resources.xml", Bytes("<Resources/>")}}));
  CUIZipLoader loader;
  // With a null module the name is taken as the path of an archive file on disk.
  ASSERT_TRUE(loader.Open(nullptr, platform::Utf8ToUtf16((folder.path() / "skin.zip").string()), u""));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(loader.ReadEntry(bytes, u"RESOURCES.XML"));
  EXPECT_EQ(bytes, Bytes("<Resources/>"));
  EXPECT_FALSE(loader.Open(nullptr, platform::Utf8ToUtf16((folder.path() / "missing.zip").string()), u""));
  // The same entry was readable a moment ago, so this shows that the failed Open dropped the
  // archive that was open before it.
  EXPECT_FALSE(loader.ReadEntry(bytes, u"resources.xml"));
}

TEST(ZipLoader, OpensAnArchiveFromTheProgramsResources) {
  CUIZipLoader loader;
  ASSERT_TRUE(loader.Open(platform::ProgramModule(), u"idr_test_skin", u"skin"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(loader.ReadEntry(bytes, u"xmls/main.xml"));
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<Window size=\"320,200\" />"), std::string::npos);
  EXPECT_FALSE(loader.Open(platform::ProgramModule(), u"IDR_NONE", u"SKIN"));
  EXPECT_FALSE(loader.ReadEntry(bytes, u"xmls/main.xml"));
  // Resource data that is not a zip archive.
  EXPECT_FALSE(loader.Open(platform::ProgramModule(), u"IDR_DATA", u"#10"));
}

TEST(ZipLoader, CloseForgetsTheArchive) {
  CUIZipLoader loader;
  ASSERT_TRUE(loader.OpenMemory(MakeZip({{"a.txt", Bytes("a")}})));
  loader.Close();
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(loader.ReadEntry(bytes, u"a.txt"));
  ASSERT_TRUE(loader.OpenMemory(MakeZip({{"b.txt", Bytes("b")}})));
  EXPECT_FALSE(loader.ReadEntry(bytes, u"a.txt"));  // a second open replaces the first archive
  EXPECT_TRUE(loader.ReadEntry(bytes, u"b.txt"));
}

TEST(ZipLoader, CorruptArchivesFailCleanly) {
  const std::vector<uint8_t> good = MakeZip({{"a.txt", Bytes(std::string(200, 'a'))}});
  // The last two cases cut a good archive. The closing record of a zip without a comment is 22
  // bytes long, so removing 12 leaves only 10 of them.
  std::vector<std::vector<uint8_t>> unreadable = {
      {},
      Bytes("PK"),
      Bytes(std::string(300, 'x')),
      std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
      std::vector<uint8_t>(good.begin(), good.end() - 12),  // the end of the central directory cut off
  };
  for (const auto& bytes : unreadable) {
    CUIZipLoader loader;
    EXPECT_FALSE(loader.OpenMemory(bytes)) << bytes.size();
    std::vector<uint8_t> out;
    EXPECT_FALSE(loader.ReadEntry(out, u"a.txt"));
  }
}

// Flips a byte of the entry's data, which follows the local header (30 bytes and the name).
std::vector<uint8_t> Damaged(std::vector<uint8_t> zip, size_t nameLength) {
  // For a.txt the index is 30 + 5 + 3 = 38, the fourth byte of the data. XOR with a non-zero value
  // always changes the byte, and the archive is a copy, so the caller's stays intact.
  zip[30 + nameLength + 3] ^= 0x55;
  return zip;
}

TEST(ZipLoader, DamagedEntryDataIsNotReturned) {
  // Stored data has no compressed structure that could break, so there only the checksum can
  // reveal the change.
  for (bool stored : {true, false}) {
    const std::vector<uint8_t> zip = MakeZip({{"a.txt", Bytes(std::string(200, 'a') + "tail")}}, stored);
    CUIZipLoader loader;
    // Opening still succeeds because the directory at the end is untouched; the damage can only be
    // noticed when the entry is read.
    ASSERT_TRUE(loader.OpenMemory(Damaged(zip, 5))) << stored;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(loader.ReadEntry(bytes, u"a.txt")) << stored;
    EXPECT_TRUE(bytes.empty());
  }
}

// The limit is inclusive: an entry of exactly kMaxEntrySize bytes is returned and one byte more is
// refused. Neither an empty nor an oversized entry keeps the archive from opening.
TEST(ZipLoader, EmptyAndOversizedEntriesAreMissing) {
  CUIZipLoader loader;
  ASSERT_TRUE(loader.OpenMemory(MakeZip({{"empty.txt", {}},
                                         {"limit.bin", std::vector<uint8_t>(CUIZipLoader::kMaxEntrySize, 1)},
                                         {"large.bin", std::vector<uint8_t>(CUIZipLoader::kMaxEntrySize + 1, 1)}})));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(loader.ReadEntry(bytes, u"empty.txt"));
  EXPECT_FALSE(loader.ReadEntry(bytes, u"large.bin"));
  ASSERT_TRUE(loader.ReadEntry(bytes, u"limit.bin"));
  EXPECT_EQ(bytes.size(), CUIZipLoader::kMaxEntrySize);
}

}  // namespace
