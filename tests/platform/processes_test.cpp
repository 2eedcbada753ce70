#include "platform/processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"
#include "tests/support/window_owner_process.h"

namespace {

using testsupport::kTerminatedStatus;
using testsupport::Subprocess;
using testsupport::ThisProcessId;

// A process started under a name, ended when this goes.
class NamedProcess {
 public:
  explicit NamedProcess(testsupport::WindowOwner owner) : owner_(std::move(owner)) {}
  Subprocess* operator->() const { return owner_.process.get(); }

 private:
  testsupport::WindowOwner owner_;
};

#ifdef _WIN32
// A process whose executable file has the given name until it is ended: the window owner (which
// waits for its input to close) under that name.
NamedProcess StartNamed(const std::string& name) {
  testsupport::WindowOwner owner = testsupport::StartWindowOwner(WINDOW_OWNER, {"--name", name});
  EXPECT_FALSE(owner.windows.empty());
  return NamedProcess(std::move(owner));
}
#else
// A process that runs under the given name (its first argument) until it is ended.
NamedProcess StartNamed(const std::string& name) {
  testsupport::WindowOwner owner;
  owner.process = std::make_unique<Subprocess>(
      std::vector<std::string>{"bash", "-c", "echo started; exec -a \"$0\" sleep 120", name});
  EXPECT_EQ(owner.process->ReadLine(), "started");
  return NamedProcess(std::move(owner));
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
