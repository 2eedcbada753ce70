#include <gtest/gtest.h>
#include <signal.h>

#include "curl_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/subprocess.h"

namespace {

using servertest::CurlClient;
using testsupport::TempDir;
using testsupport::Subprocess;

TEST(UpdateServerTool, ServesTheRootUntilTerminated) {
  TempDir dir;
  dir.Write("vesk/vesk.xml", "<UpdateList/>");
  Subprocess tool({UPDATE_SERVER_EXE, "--root", dir.path().string(), "--port", "0", "--redirect",
                   "/manifest=/vesk/vesk.xml"});
  const auto line = tool.ReadLine(30000);
  ASSERT_TRUE(line.has_value());
  const std::string prefix = "listening on http://127.0.0.1:";
  ASSERT_EQ(line->substr(0, prefix.size()), prefix);
  const std::string base = line->substr(std::string("listening on ").size());
  EXPECT_GT(std::stoi(line->substr(prefix.size())), 0);

  CurlClient client;
  EXPECT_EQ(client.Get(base + "/vesk/vesk.xml?a=123").body, "<UpdateList/>");
  const auto redirected = client.Get(base + "/manifest");
  EXPECT_EQ(redirected.status, 302);
  EXPECT_EQ(redirected.Header("Location"), "/vesk/vesk.xml");

  ASSERT_EQ(kill(tool.pid(), SIGTERM), 0);
  EXPECT_EQ(tool.Wait(30000), 0);
}

TEST(UpdateServerTool, RejectsBadArguments) {
  TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {UPDATE_SERVER_EXE},
      {UPDATE_SERVER_EXE, "--root"},
      {UPDATE_SERVER_EXE, "--root", (dir.path() / "missing").string()},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--port", "70000"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--redirect", "nothing"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--verbose", "1"},
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.size());
    EXPECT_EQ(testsupport::RunAndCapture(argv).first, 2);
  }
}

}  // namespace
