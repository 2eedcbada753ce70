// Processes of another user: the snapshot tells them from this user's, and they are never ended.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/processes.h"
#include "platform/strings.h"

namespace {

constexpr uid_t kNobody = 65534;

// A child that becomes another user and then sleeps under the given name; ended by the test.
class OtherUsersProcess {
 public:
  explicit OtherUsersProcess(const std::string& name) {
    std::string arg0 = name;
    char seconds[] = "120";
    char* argv[] = {arg0.data(), seconds, nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
      execvp("sleep", argv);
      _exit(127);
    }
  }
  ~OtherUsersProcess() {
    if (pid_ > 0 && !stopped_) Stop();
  }
  uint32_t pid() const { return static_cast<uint32_t>(pid_); }
  // Ends the child with SIGTERM and returns the signal that ended it.
  int Stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
};

// The snapshot's entry of the process once it runs under the name; none when it never does.
std::optional<platform::ProcessEntry> EntryOnceNamed(uint32_t pid, const std::string& name) {
  for (int i = 0; i < 500; ++i) {
    for (const platform::ProcessEntry& p : platform::SnapshotProcesses()) {
      if (p.processId == pid && p.exeFile == platform::Utf8ToUtf16(name)) return p;
    }
    usleep(20000);
  }
  return std::nullopt;
}

class ProcessOwner : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "starting a process of another user needs root";
  }
};

TEST_F(ProcessOwner, SnapshotTellsThisUsersProcessesFromOthers) {
  const std::string name = "vesk.exe";
  OtherUsersProcess other(name);
  const auto entry = EntryOnceNamed(other.pid(), name);
  ASSERT_TRUE(entry.has_value());
  EXPECT_FALSE(entry->ofThisUser);
  const auto self = EntryOnceNamed(static_cast<uint32_t>(getpid()), "platform_linux_tests");
  ASSERT_TRUE(self.has_value());
  EXPECT_TRUE(self->ofThisUser);
}

TEST_F(ProcessOwner, AnotherUsersProcessIsNeverEnded) {
  const std::string name = "vsk_setup_" + std::to_string(getpid()) + ".exe";
  OtherUsersProcess other(name);
  ASSERT_TRUE(EntryOnceNamed(other.pid(), name).has_value());
  EXPECT_FALSE(platform::TerminateProcess(other.pid()));
  // Had it been sent SIGKILL, that would have ended it rather than the test's SIGTERM.
  EXPECT_EQ(other.Stop(), SIGTERM);
}

}  // namespace
