#include "platform/processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"

#ifdef _WIN32
#include <process.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

using testsupport::Subprocess;

namespace fs = std::filesystem;

int ThisProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

// A process started under a name, ended when this goes.
class NamedProcess {
 public:
  NamedProcess(std::unique_ptr<Subprocess> process, fs::path folder)
      : process_(std::move(process)), folder_(std::move(folder)) {}
  ~NamedProcess() {
    process_.reset();
    std::error_code error;
    if (!folder_.empty()) fs::remove_all(folder_, error);
  }
  Subprocess* operator->() const { return process_.get(); }

 private:
  std::unique_ptr<Subprocess> process_;
  fs::path folder_;  // what the start wrote, removed after the process is gone
};

#ifdef _WIN32
// Ended at once, with the exit code that the ending gives.
constexpr int kTerminatedStatus = 0;

// A process whose executable file has the given name until it is ended: a copy of the window owner
// (which waits for its input to close) under that name, in a folder of its own.
NamedProcess StartNamed(const std::string& name) {
  static int started = 0;
  const fs::path folder = fs::temp_directory_path() /
                          ("vesk-processes-" + std::to_string(ThisProcessId()) + "-" + std::to_string(++started));
  const fs::path copy = folder / platform::ToFsPath(platform::Utf8ToUtf16(name));
  std::error_code error;
  fs::create_directories(folder, error);
  fs::copy_file(platform::ToFsPath(platform::ExecutableDirectory()) / WINDOW_OWNER, copy, error);
  auto p = std::make_unique<Subprocess>(std::vector<std::string>{platform::Utf16ToUtf8(platform::FromFsPath(copy))});
  EXPECT_EQ(p->ReadLine().value_or("").substr(0, 5), "ready");
  return NamedProcess(std::move(p), folder);
}
#else
constexpr int kTerminatedStatus = 128 + SIGKILL;

// A process that runs under the given name (its first argument) until it is ended.
NamedProcess StartNamed(const std::string& name) {
  auto p = std::make_unique<Subprocess>(
      std::vector<std::string>{"bash", "-c", "echo started; exec -a \"$0\" sleep 120", name});
  EXPECT_EQ(p->ReadLine(), "started");
  return NamedProcess(std::move(p), {});
}
#endif

std::optional<std::u16string> NameOf(uint32_t pid) {
  for (const auto& p : platform::SnapshotProcesses()) {
    if (p.processId == pid) return p.exeFile;
  }
  return std::nullopt;
}

// On Linux exec replaces the shell's name with the new one shortly after "started" is printed.
std::optional<std::u16string> NameOnceExecuted(uint32_t pid, const std::u16string& expected) {
  std::optional<std::u16string> name;
  for (int i = 0; i < 200; ++i) {
    name = NameOf(pid);
    if (name == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return name;
}

TEST(Processes, SnapshotHoldsThisProcess) {
  const std::u16string executable = platform::FromFsPath(platform::ToFsPath(platform::ExecutablePath()).filename());
  EXPECT_EQ(NameOf(static_cast<uint32_t>(ThisProcessId())), executable);
}

TEST(Processes, SnapshotNamesProcessesByTheFilePartOfTheirStartName) {
  const std::string unique = std::to_string(ThisProcessId());
  struct Case {
    std::string startedAs;
    std::u16string name;
  } cases[] = {
#ifdef _WIN32
      {"Vesk-" + unique + ".EXE", platform::Utf8ToUtf16("Vesk-" + unique + ".EXE")},
      {"维斯克-" + unique + ".exe", platform::Utf8ToUtf16("维斯克-" + unique + ".exe")},
#else
      {"/opt/vesk/Vesk-" + unique + ".EXE", platform::Utf8ToUtf16("Vesk-" + unique + ".EXE")},
      // A Windows program under Wine starts with its Windows path.
      {"C:\\Program Files\\Vesk\\vesk-" + unique + ".exe", platform::Utf8ToUtf16("vesk-" + unique + ".exe")},
#endif
      {"plain-" + unique, platform::Utf8ToUtf16("plain-" + unique)},
  };
  for (const auto& c : cases) {
    auto p = StartNamed(c.startedAs);
    EXPECT_EQ(NameOnceExecuted(static_cast<uint32_t>(p->pid()), c.name), c.name) << c.startedAs;
  }
}

TEST(Processes, TerminateEndsTheProcessAtOnce) {
  const std::string name = "victim-" + std::to_string(ThisProcessId()) + ".exe";
  auto p = StartNamed(name);
  const auto pid = static_cast<uint32_t>(p->pid());
  ASSERT_EQ(NameOnceExecuted(pid, platform::Utf8ToUtf16(name)), platform::Utf8ToUtf16(name));
  EXPECT_TRUE(platform::TerminateProcess(pid));
  EXPECT_EQ(p->Wait(10000), kTerminatedStatus);
  EXPECT_FALSE(NameOf(pid).has_value());
}

TEST(Processes, TerminateRefusesIdsThatNameNoProcess) {
  EXPECT_FALSE(platform::TerminateProcess(0));
  EXPECT_FALSE(platform::TerminateProcess(0xffffffffu));
}

}  // namespace
