// The end of the upgrader's process does not wait for its download workers: closed while a worker
// waits for a silent server to answer the check of a download's address, it ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/flow/flow_world.h"
#include "tests/support/subprocess.h"

namespace flowtest {
namespace {

using ProcessEnd = FlowWorld;

// The program of the window without drawing (the front end of vesk-console), closed by the test
// when it closes the program's standard input.
TEST_F(ProcessEnd, ClosingDuringADownloadsSilentCheckEndsTheProcessAtOnce) {
  InstallUpgrader();  // 1.0.0.1: the announced 1.0.0.2 is downloaded at once
  PublishStandardManifest("a|b");
  server_.SetBody("/files/upgrade.exe", std::string(100000, 'u'));
  // The answer's head comes, its body never does until the server stops, at the end of the test.
  server_.SetFault("/files/upgrade.exe", updateserver::Fault::StallAfter(0));

  testsupport::Subprocess upgrader({UPDATE_APP_PROBE}, ChildEnvironment());
  std::string seen;
  bool titled = false;
  while (std::optional<std::string> line = upgrader.ReadLine(30000)) {
    seen += *line + "\n";
    if ((titled = *line == "text main_title: 最新版本：2.1.3.4")) break;
  }
  ASSERT_TRUE(titled) << "the check did not reach the upgrader's download:\n" << seen;
  for (int i = 0; i < 300 && server_.AnswerCount("/files/upgrade.exe") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GT(server_.AnswerCount("/files/upgrade.exe"), 0) << "the download never asked the server";

  upgrader.CloseStdin();
  // Far below the check's time-outs (10 s a hop), however busy the machine.
  EXPECT_EQ(upgrader.Wait(5000), 0);
}

}  // namespace
}  // namespace flowtest
