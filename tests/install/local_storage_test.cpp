/*
 * Checks the browser's local storage file from its name to its bytes: the name derived from an
 * origin, the path below the user data folder, the embedded database template, and the writing
 * itself. WriteLocalStorageFile takes no arguments, so the fixture supplies its inputs from
 * outside: the origin through an environment variable, and the user data folder through a value
 * that each test stores under the product key before the call. A test that stores no folder
 * exercises the case in which nothing may be written.
 */
#include "app/install/local_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/product_key.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "tests/support/private_registry.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "tests/install/item_table.h"
#else
#include "platform/files.h"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::HostSeparators;

// Binary mode keeps Windows from turning CR LF pairs into LF, which would spoil the byte
// comparisons. A file that cannot be opened reads as an empty string, so it fails a size check
// instead of throwing.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name is scheme, host and port in lower case, with path and query dropped. The scheme's
// default port is written as 0: port 443 under https gives "_0", but port 80 under https gives
// "_80". Without a scheme, a host or a numeric port the name is empty.
TEST(LocalStorageFileName, FollowsTheEngineNamingOfOrigins) {
  const struct {
    std::u16string origin, name;
  } cases[] = {
      {u"https://start.vesk.example", u"https_start.vesk.example_0.localstorage"},
      {u"https://start.vesk.example/", u"https_start.vesk.example_0.localstorage"},
      {u"HTTPS://Start.Vesk.Example/page?x=1", u"https_start.vesk.example_0.localstorage"},
      {u"https://start.vesk.example:443", u"https_start.vesk.example_0.localstorage"},
      {u"http://start.vesk.example:80", u"http_start.vesk.example_0.localstorage"},
      {u"http://127.0.0.1:8080", u"http_127.0.0.1_8080.localstorage"},
      {u"https://start.vesk.example:80", u"https_start.vesk.example_80.localstorage"},
      {u"http://[::1]", u"http_[::1]_0.localstorage"},
      {u"http://[::1]:81", u"http_[::1]_81.localstorage"},
      {u"", u""},
      {u"start.vesk.example", u""},
      {u"https://", u""},
      {u"://host", u""},
      {u"https://host:port", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalStorageFileName(c.origin), c.name) << platform::Utf16ToUtf8(c.origin);
  }
}

// A trailing separator on the folder makes no difference. A missing folder or an unusable origin
// gives an empty path, not a relative one that would lead into the current folder.
TEST(LocalStorageFilePath, LiesInTheDefaultProfileAndNeedsTheUserDataFolder) {
  const std::u16string file = HostSeparators(u"/home/u/vesk/Default/Local Storage/https_a.example_0.localstorage");
  EXPECT_EQ(LocalStorageFilePath(HostSeparators(u"/home/u/vesk"), u"https://a.example"), file);
  EXPECT_EQ(LocalStorageFilePath(HostSeparators(u"/home/u/vesk/"), u"https://a.example"), file);
  EXPECT_EQ(LocalStorageFilePath(u"", u"https://a.example"), u"");
  EXPECT_EQ(LocalStorageFilePath(HostSeparators(u"/home/u/vesk"), u"no origin"), u"");
}

TEST(LocalStorageTemplate, IsTheDatabaseTheBrowserReads) {
  const auto bytes = platform::FindResourceW(u"#202", u"LOCALSTORAGE");
  ASSERT_EQ(bytes.size(), 3072u);
  const std::string data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The length is given because the 16-byte signature ends in a NUL, which a string built from the
  // bare literal would lose.
  EXPECT_EQ(data.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(data[16], '\x04');  // page size 1,024, big-endian
  EXPECT_EQ(data[17], '\x00');
  // Three pages of 1,024 bytes make up the 3,072 bytes asserted above.
  EXPECT_EQ(data.substr(28, 4), std::string("\0\0\0\x03", 4));  // three pages
  EXPECT_EQ(data.substr(56, 4), std::string("\0\0\0\x02", 4));  // UTF-16LE
  EXPECT_EQ(data.substr(60, 4), std::string("\0\0\0\0", 4));    // user version 0
}

class WriteLocalStorageFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registry_.ready());
    ASSERT_TRUE(origin_.ok());
    userData_ = root_.path() / "Vesk User Data";
    storage_ = userData_ / "Default" / "Local Storage";
    // The folder exists before each test, so a test can list it even when nothing was written;
    // fs::is_empty throws on a missing path.
    fs::create_directories(storage_);
  }

  // A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
  void SetUserData(const std::u16string& path) {
    ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, path));
  }

  testsupport::PrivateRegistry registry_;
  testsupport::TempDir root_;
  testsupport::ScopedEnvironmentVariable origin_{"VESK_LOCALSTORAGE_ORIGIN", "https://start.vesk.example"};
  fs::path userData_, storage_;
};

TEST_F(WriteLocalStorageFileTest, WritesTheTemplateThatSqliteReadsBack) {
  SetUserData(platform::FromFsPath(userData_));
  WriteLocalStorageFile();
  const fs::path file = storage_ / "https_start.vesk.example_0.localstorage";
  const auto resource = platform::FindResourceW(u"#202", u"LOCALSTORAGE");
  // Asserted, so that SQLite is asked to read the file only when its bytes are right.
  ASSERT_EQ(ReadBytes(file), std::string(reinterpret_cast<const char*>(resource.data()), resource.size()));

#ifndef _WIN32
  // No SQLite is built for Windows: there the bytes are the template's, which this reads back here.
  const auto contents = testsupport::ReadLocalStorage(file.string());
  ASSERT_TRUE(contents.opened);
  EXPECT_EQ(contents.rows, testsupport::SeededRows());
  EXPECT_EQ(contents.encoding, "UTF-16le");
#endif
}

// After the write the path leads to the new file while the open handle still reads the old data.
// This shows that the old file is replaced, not overwritten in place.
TEST_F(WriteLocalStorageFileTest, ReplacesAFileThatAnotherProcessHoldsOpen) {
  SetUserData(platform::FromFsPath(userData_));
  const fs::path file = storage_ / "https_start.vesk.example_0.localstorage";
  std::ofstream(file) << "the browser's own data";
#ifdef _WIN32
  // Kept open as a running browser's database engine keeps its files: sharing their deletion.
  uint64_t size = 0;
  std::FILE* const held = platform::OpenRegularFileForUpdate(platform::FromFsPath(file), false, size);
  ASSERT_NE(held, nullptr);
  WriteLocalStorageFile();
  EXPECT_EQ(ReadBytes(file).size(), 3072u);
  // 22 is the length of the old text. Shrinking the string to the count that fread returns makes a
  // short read show up as a mismatch below.
  std::string old(22, '\0');
  ASSERT_TRUE(platform::SeekStream(held, 0));
  old.resize(std::fread(old.data(), 1, old.size(), held));
  std::fclose(held);
#else
  std::ifstream held(file);  // kept open, as a running browser would
  WriteLocalStorageFile();
  EXPECT_EQ(ReadBytes(file).size(), 3072u);
  std::string old;
  std::getline(held, old);
#endif
  EXPECT_EQ(old, "the browser's own data");
}

TEST_F(WriteLocalStorageFileTest, WritesIntoAUserDataFolderOfAnyName) {
  // Chinese characters, Latin letters with diacritics, and a character beyond the Basic
  // Multilingual Plane, which takes two UTF-16 units. Each round stores its own folder over the
  // one of the round before.
  for (const std::u16string name : {u"测试 folder", u"Zoë's Ärger", u"\U0001F600"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const fs::path userData = root_.path() / platform::ToFsPath(name) / "User Data";
    const fs::path file = userData / "Default" / "Local Storage" / "https_start.vesk.example_0.localstorage";
    testsupport::WriteFileContents(file, "the browser's own data");
    SetUserData(platform::FromFsPath(userData));
    WriteLocalStorageFile();
    EXPECT_EQ(ReadBytes(file).size(), 3072u);
  }
}

TEST_F(WriteLocalStorageFileTest, WithoutUserDataFolderNothingIsWritten) {
  // The current folder would otherwise receive "Default/Local Storage/...".
  const fs::path previous = fs::current_path();
  // The folder is made on purpose: a path wrongly taken as relative would find a place to write
  // to, and the check below would see the file.
  fs::create_directories(root_.path() / "cwd" / "Default" / "Local Storage");
  fs::current_path(root_.path() / "cwd");
  WriteLocalStorageFile();
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before the temporary folder goes away.
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(root_.path() / "cwd" / "Default" / "Local Storage"));
  EXPECT_TRUE(fs::is_empty(storage_));
}

TEST_F(WriteLocalStorageFileTest, OriginSettingNamesTheFile) {
  SetUserData(platform::FromFsPath(userData_));
  // Replaces the fixture's origin. The port is not the default of http, so it appears in the file
  // name.
  ASSERT_TRUE(origin_.Set("http://127.0.0.1:18731"));
  WriteLocalStorageFile();
  EXPECT_EQ(ReadBytes(storage_ / "http_127.0.0.1_18731.localstorage").size(), 3072u);
}

}  // namespace
