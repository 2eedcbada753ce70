// The file calls on Linux: devices and pipes are no regular files, paths are POSIX paths, a write
// that the file-size limit stops is seen, and the reasons are the C library's words.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::FileContents;
using testsupport::PathText;
using testsupport::TempDir;

// Files of this process may grow to limit bytes at most; a write beyond fails with EFBIG rather than
// raising SIGXFSZ. For the child of a death test only.
void LimitFileSize(rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered too, and an ordinary process cannot raise it again, so the limit
  // lasts as long as the process.
  const rlimit size{limit, limit};
  // Exit code 2 is neither the expected 0 nor one the callers use, so a limit that could not be
  // set shows as its own failure.
  if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(2);
}

TEST(Files, DevicesAndPipesAreNoRegularFiles) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  // A device never ends.
  EXPECT_EQ(platform::ReadFileBytes(u"/dev/zero", 1 << 20), std::nullopt);
  uint64_t size = 12345;
  // Nothing holds the pipe's other end, so the call has to come back with null by itself, with and
  // without truncation.
  for (const bool truncate : {false, true}) {
    EXPECT_EQ(platform::OpenRegularFileForUpdate(PathText(dir.path() / "fifo"), truncate, size), nullptr);
  }
}

TEST(Files, FullPathsResolveDotsAgainstTheCurrentFolder) {
  const std::string current = std::filesystem::current_path().string();
  struct Case {
    const char16_t* path;
    std::string full;
  };
  // The names need not exist. In the first row .. removes b and the single dot vanishes; a closing
  // slash stays; .. at the root stays at the root.
  const Case cases[] = {
      {u"/a/b/../c/./d.exe", "/a/c/d.exe"},
      {u"/a/b/", "/a/b/"},
      {u"/../x", "/x"},
      {u"/", "/"},
      {u"down/setup.exe", current + "/down/setup.exe"},
      {u"./x/../y", current + "/y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Utf16ToUtf8(platform::GetFullPathNameW(c.path)), c.full);
  }
  // An empty path stays empty and does not become the current folder.
  EXPECT_EQ(platform::GetFullPathNameW(u""), u"");
}

TEST(Files, SyncFailsWhenTheBufferedBytesCannotBeStored) {
  TempDir dir;
  const auto path = dir.Write("data.dlsm", "");
  // The body runs in a child process, so the limit ends with it. The 20 bytes fit the stream's
  // buffer and fputs succeeds; SyncStream is the step that meets the limit of 4. Code 3 means the
  // setup failed, 4 that the sync claimed success.
  EXPECT_EXIT(
      {
        LimitFileSize(4);
        uint64_t size = 0;
        std::FILE* stream = platform::OpenRegularFileForUpdate(PathText(path), false, size);
        if (!stream || std::fputs("more than four bytes", stream) < 0) _exit(3);
        const bool synced = platform::SyncStream(stream);
        std::fclose(stream);
        _exit(synced ? 4 : 0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Files, ReasonsAreTheWordsOfTheCLibrary) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  struct ReadCase {
    std::filesystem::path path;
    std::string reason;
  } reads[] = {
      {dir.path() / "missing", "No such file or directory"},
      {dir.path(), "Is a directory"},
  };
  for (const ReadCase& c : reads) {
    SCOPED_TRACE(c.path);
    std::u16string reason;
    EXPECT_EQ(platform::ReadWholeFile(PathText(c.path), reason), std::nullopt);
    EXPECT_EQ(platform::Utf16ToUtf8(reason), c.reason);
  }
  // The rows fail for different reasons: a temporary file that already exists is not taken over, a
  // folder cannot be replaced by a file, and a missing parent leaves no place for the temporary
  // file.
  struct WriteCase {
    const char* what;
    std::filesystem::path path;
    std::filesystem::path part;
    std::string reason;
  } writes[] = {
      {"another writer's temporary file", dir.Write("vesk.xml", "old"), dir.Write("taken.part", "other"), "File exists"},
      {"a folder in the way", dir.path() / "folder", dir.path() / "folder.part", "Is a directory"},
      {"no such folder", dir.path() / "no" / "x", dir.path() / "no" / "x.part", "No such file or directory"},
  };
  for (const WriteCase& c : writes) {
    SCOPED_TRACE(c.what);
    std::u16string reason;
    EXPECT_FALSE(platform::WriteFileThroughTemporary(PathText(c.path), PathText(c.part), "data", reason));
    EXPECT_EQ(platform::Utf16ToUtf8(reason), c.reason);
  }
}

TEST(Files, WriteThroughTemporaryThatCannotStoreTheBytesLeavesNoTemporaryFile) {
  TempDir dir;
  const auto path = dir.Write("vesk.xml", "old");
  const auto part = dir.path() / "vesk.xml.part";
  // The child tries to store 14 bytes under a limit of 4 and exits with 0 if the write fails with
  // the expected reason.
  EXPECT_EXIT(
      {
        LimitFileSize(4);
        std::u16string reason;
        const bool written = platform::WriteFileThroughTemporary(PathText(path), PathText(part), "more than four", reason);
        _exit(!written && reason == u"File too large" ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
  // The child has ended but shared the disk, so the parent sees what it left: no temporary file,
  // and the target with its old content.
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(FileContents(path), "old");
}

}  // namespace
