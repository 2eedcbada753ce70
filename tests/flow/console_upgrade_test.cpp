// The upgrader as a whole program, with the console front end that answers its pages: one upgrade
// from the check to the started installer, against the update server on loopback.
#include <gtest/gtest.h>

#include "tests/flow/flow_world.h"
#include "tests/support/subprocess.h"

namespace flowtest {
namespace {

using ConsoleUpgrade = FlowWorld;

TEST_F(ConsoleUpgrade, RunsAWholeUpgradeAndStartsTheInstaller) {
  PublishStandardManifest("a|b");
  PublishSignedPackage("/files/vesksetupnormal.exe");
  auto [status, out] = testsupport::RunAndCapture({VESK_CONSOLE});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(LinesStartingWith(out, {"page ", "click ", "window "}),
            (std::vector<std::string>{"window shown", "page main_ver_history", "click main_update",
                                      "page main_ver_progress", "page main_ver_result", "click main_result_update",
                                      "window hidden"}))
      << out;
  EXPECT_NE(out.find("value main_progress: 100\n"), std::string::npos);
  EXPECT_EQ(Started(1), std::vector<std::string>{(downloadFolder() / "vesksetupnormal.exe").string() + " /silentprovesk"});
}

TEST_F(ConsoleUpgrade, EndsOnTheErrorPageOfAFailedDownload) {
  PublishStandardManifest("a|b");
  auto [status, out] = testsupport::RunAndCapture({VESK_CONSOLE});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(LinesStartingWith(out, {"page ", "click "}),
            (std::vector<std::string>{"page main_ver_history", "click main_update", "page main_ver_progress",
                                      "page main_ver_fileerror", "click close"}))
      << out;
  EXPECT_TRUE(Started(0, 0).empty());
}

}  // namespace
}  // namespace flowtest
