// The data and state files of a download on the disk: writes that fail, symbolic links planted at
// their names, a data file whose removal fails and the state file that then decides about it, and
// a run that throws.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "down_task_fixture.h"
#include "platform/files.h"

namespace {

using downloadtest::DownTaskTest;
using testsupport::FileContents;
using testsupport::PathText;

namespace fs = std::filesystem;

#ifndef _WIN32
// Windows has no limit of a process's file sizes to make the writes fail with: these cases run on
// Linux alone.

// Runs work in a child process whose files may grow to limit bytes at most (a write beyond fails
// with EFBIG rather than raising SIGXFSZ), so that the limit touches nothing else of the suite.
// Gives what work returned; "child failed" when it did not end within two minutes.
std::string InChildWithFileSizeLimit(rlim_t limit, const std::function<std::string()>& work) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    std::string result = setrlimit(RLIMIT_FSIZE, &size) == 0 ? work() : "no limit";
    for (size_t sent = 0; sent < result.size();) {
      const ssize_t n = write(pipeFds[1], result.data() + sent, result.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  if (child < 0) {
    close(pipeFds[0]);
    return "no child";
  }
  std::string result;
  bool ended = false;
  for (;;) {
    pollfd wait{pipeFds[0], POLLIN, 0};
    if (poll(&wait, 1, 120000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    result.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return ended && WIFEXITED(status) ? result : "child failed";
}

TEST_F(DownTaskTest, AFileThatCannotBeWrittenFailsTheDownloadAndIsNeverPutInPlace) {
  struct Case {
    const char* name;
    rlim_t limit;
    uint64_t onDisk;  // the data file's size after the run
  } cases[] = {
      {"state file", 100, 0},           // the 264-byte state record does not fit
      {"data file", 300000, 300000},  // the body stops fitting after 300000 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string outcome = InChildWithFileSizeLimit(c.limit, [&] {
      task_.Run();
      std::ostringstream out;
      for (const std::string& line : Lines()) out << line << "\n";
      out << inbox_.Drain().back().downloaded;
      return out.str();
    });
    EXPECT_EQ(outcome, "2 准备下载\n32 创建下载文件失败\n" + std::to_string(c.onDisk));
    EXPECT_FALSE(fs::exists(destination_));
    EXPECT_EQ(fs::file_size(DataFile()), c.onDisk);
    EXPECT_TRUE(FileContents(DataFile()) == body_.substr(0, c.onDisk));
  }

  // The data file holds what reached the disk; when it cannot be removed, the next run continues
  // right after it.
  bool refusedOnce = false;
  task_.SetFileRemover([&](const std::u16string& path) {
    if (path != PathText(DataFile()) || refusedOnce) return platform::DeleteFileW(path);
    refusedOnce = true;
    return false;
  });
  inbox_.Drain();
  server_.ClearRequests();
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(server_.Requests().back().Header("Range").value_or(""), "bytes=300000-");
  ExpectCompleteDownload();
}
#endif

TEST_F(DownTaskTest, ASymbolicLinkAtTheNameOfTheDataOrStateFileIsNotFollowed) {
  const fs::path victim = dir_.Write("victim.txt", "precious");
  for (const bool dataFile : {true, false}) {
    SCOPED_TRACE(dataFile ? "data file" : "state file");
    const fs::path planted = dataFile ? DataFile() : StateFile();
    fs::remove(DataFile());
    fs::remove(StateFile());
    fs::create_symlink(victim, planted);
    // Even a link that cannot be removed sends no byte to where it points.
    task_.SetFileRemover([&](const std::u16string& path) {
      return path != PathText(planted) && platform::DeleteFileW(path);
    });
    inbox_.Drain();
    const size_t before = Lines().size();
    EXPECT_EQ(task_.Run(), 0);
    EXPECT_EQ(Lines().back(), "32 创建下载文件失败");
    EXPECT_GT(Lines().size(), before);
    EXPECT_EQ(FileContents(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_FALSE(fs::exists(destination_));
    fs::remove(planted);
  }
}

// The data file survives its removal (the first removal of a run fails); the state file then
// decides whether its bytes are continued or the download starts from the first byte.
TEST_F(DownTaskTest, ALeftoverDataFileIsContinuedOnlyWithAMatchingStateFile) {
  struct Case {
    const char* name;
    std::string state;
    const char* range;  // "" for none
  } cases[] = {
      {"matching", StateRecord(body_.size()), "bytes=4321-"},
      {"other size", StateRecord(body_.size() + 1), ""},
      {"other size beyond 32 bits", StateRecord(body_.size() + (uint64_t{1} << 32)), ""},
      {"short", StateRecord(body_.size()).substr(0, 263), ""},
      {"missing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("setup.exe.dlsm", body_.substr(0, 4321));
    fs::remove(StateFile());
    if (!c.state.empty()) dir_.Write("setup.exe.cfg", c.state);
    bool refused = false;
    task_.SetFileRemover([&](const std::u16string& path) {
      if (refused) return platform::DeleteFileW(path);
      refused = true;
      return false;
    });
    const size_t first = inbox_.Drain().size();
    server_.ClearRequests();
    EXPECT_EQ(task_.Run(), 0);
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Range").value_or(""), c.range);
    EXPECT_EQ(inbox_.Drain()[first].downloaded, c.range[0] ? 4321 : 0);
    ExpectCompleteDownload();
  }
}

TEST_F(DownTaskTest, ARunThatThrowsEndsWithAFailure) {
  task_.SetFileRemover([](const std::u16string&) -> bool { throw std::bad_alloc(); });
  dir_.Write("setup.exe.dlsm", "partial");
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"32 "}));
  const auto& failed = inbox_.Drain().back();
  EXPECT_EQ(failed.downloaded, 7);
  EXPECT_EQ(failed.total, static_cast<int64_t>(body_.size()));
  EXPECT_FALSE(fs::exists(destination_));
}

}  // namespace
