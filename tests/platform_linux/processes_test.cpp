// Processes on Linux: a process goes by the file part of the name it was started as (a Windows
// program under Wine by its Windows path), and ending one is SIGKILL.
#include "platform/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/strings.h"
#include "tests/support/subprocess.h"

namespace {

using testsupport::Subprocess;

// A process that runs under the given name (its first argument) until it is ended.
std::unique_ptr<Subprocess> StartNamed(const std::string& name) {
  auto p = std::make_unique<Subprocess>(
      std::vector<std::string>{"bash", "-c", "echo started; exec -a \"$0\" sleep 120", name});
  EXPECT_EQ(p->ReadLine(), "started");
  return p;
}

std::optional<std::u16string> NameOf(uint32_t pid) {
  for (const auto& p : platform::SnapshotProcesses()) {
    if (p.processId == pid) return p.exeFile;
  }
  return std::nullopt;
}

// exec replaces the shell's name with the new one shortly after "started" is printed.
std::optional<std::u16string> NameOnceExecuted(uint32_t pid, const std::u16string& expected) {
  std::optional<std::u16string> name;
  for (int i = 0; i < 200; ++i) {
    name = NameOf(pid);
    if (name == expected) break;
    usleep(20000);
  }
  return name;
}

TEST(Processes, SnapshotNamesProcessesByTheFilePartOfTheirStartName) {
  const std::string unique = std::to_string(getpid());
  struct Case {
    std::string startedAs;
    std::u16string name;
  } cases[] = {
      {"/opt/vesk/Vesk-" + unique + ".EXE", platform::Utf8ToUtf16("Vesk-" + unique + ".EXE")},
      {"C:\\Program Files\\Vesk\\vesk-" + unique + ".exe", platform::Utf8ToUtf16("vesk-" + unique + ".exe")},
      {"plain-" + unique, platform::Utf8ToUtf16("plain-" + unique)},
  };
  for (const auto& c : cases) {
    auto p = StartNamed(c.startedAs);
    EXPECT_EQ(NameOnceExecuted(static_cast<uint32_t>(p->pid()), c.name), c.name) << c.startedAs;
  }
}

TEST(Processes, TerminateEndsTheProcessAtOnce) {
  const std::string name = "victim-" + std::to_string(getpid());
  auto p = StartNamed(name);
  const auto pid = static_cast<uint32_t>(p->pid());
  ASSERT_EQ(NameOnceExecuted(pid, platform::Utf8ToUtf16(name)), platform::Utf8ToUtf16(name));
  EXPECT_TRUE(platform::TerminateProcess(pid));
  EXPECT_EQ(p->Wait(10000), 128 + SIGKILL);
  EXPECT_FALSE(NameOf(pid).has_value());
}

}  // namespace
