#include "platform/processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

namespace {

std::optional<std::u16string> NameOf(uint32_t pid) {
  for (const auto& p : platform::SnapshotProcesses()) {
    if (p.processId == pid) return p.exeFile;
  }
  return std::nullopt;
}

TEST(Processes, SnapshotHoldsThisProcess) {
  EXPECT_EQ(NameOf(static_cast<uint32_t>(getpid())), u"platform_tests");
}

TEST(Processes, TerminateRefusesIdsThatNameNoProcess) {
  EXPECT_FALSE(platform::TerminateProcess(0));
  EXPECT_FALSE(platform::TerminateProcess(0xffffffffu));
}

}  // namespace
