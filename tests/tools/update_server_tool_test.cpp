/*
 * Runs the update server as a child process and checks it from outside: the line it prints when
 * ready, its HTTP answers and its exit status. Each serving test fills a temporary folder, starts
 * the tool on it, takes the address from the first output line, sends requests through the curl
 * client and ends the process with SIGTERM. Bad command lines need no request, so their exit codes
 * are compared directly.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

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
  // Port 0 asks the system for a free port, so parallel runs do not collide; the real number is
  // known only from the printed line.
  Subprocess tool({UPDATE_SERVER_EXE, "--root", dir.path().string(), "--port", "0", "--redirect",
                   "/manifest=/vesk/vesk.xml"});
  const auto line = tool.ReadLine(30000);
  ASSERT_TRUE(line.has_value());
  const std::string prefix = "listening on http://127.0.0.1:";
  ASSERT_EQ(line->substr(0, prefix.size()), prefix);
  // Only "listening on " is cut here, which leaves a URL; prefix reaches past the colon, so that
  // stoi below starts at the port's digits.
  const std::string base = line->substr(std::string("listening on ").size());
  EXPECT_GT(std::stoi(line->substr(prefix.size())), 0);

  CurlClient client;
  // The query must play no part in finding the file.
  EXPECT_EQ(client.Get(base + "/vesk/vesk.xml?a=123").body, "<UpdateList/>");
  const auto redirected = client.Get(base + "/manifest");
  EXPECT_EQ(redirected.status, 302);
  EXPECT_EQ(redirected.Header("Location"), "/vesk/vesk.xml");

  ASSERT_EQ(kill(tool.pid(), SIGTERM), 0);
  EXPECT_EQ(tool.Wait(30000), 0);
}

// A paced path sends its body no faster than the rate given on the command line, from the root's files.
TEST(UpdateServerTool, PacesThePathsGivenOnItsCommandLine) {
  TempDir dir;
  const std::string body = testsupport::PatternBytes(4000);
  dir.Write("files/slow.exe", body);
  dir.Write("files/other.exe", body);
  // The rate is keyed by the bare path, yet the request below adds a query, so pacing has to match
  // without it.
  Subprocess tool({UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "/files/slow.exe=2000"});
  const auto line = tool.ReadLine(30000);
  const std::string prefix = "listening on ";
  ASSERT_TRUE(line && line->starts_with(prefix)) << line.value_or("(nothing)");
  const std::string base = line->substr(prefix.size());

  CurlClient client;
  const auto start = std::chrono::steady_clock::now();
  const auto slow = client.Get(base + "/files/slow.exe?skq=1");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(slow.body == body);
  // The due time is 2 seconds; 1.9 leaves a little tolerance, and with no upper bound a slow
  // machine cannot fail this.
  EXPECT_GE(seconds, 1.9);  // 4000 bytes at 2000 per second cannot arrive sooner
  EXPECT_TRUE(client.Get(base + "/files/other.exe").body == body);

  ASSERT_EQ(kill(tool.pid(), SIGTERM), 0);
  EXPECT_EQ(tool.Wait(30000), 0);
}

TEST(UpdateServerTool, RejectsBadArguments) {
  TempDir dir;
  // Rows that test another option pass an existing root, so the root cannot be what gets them
  // refused.
  const std::vector<std::vector<std::string>> cases = {
      {UPDATE_SERVER_EXE},
      {UPDATE_SERVER_EXE, "--root"},
      {UPDATE_SERVER_EXE, "--root", (dir.path() / "missing").string()},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--port", "70000"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--redirect", "nothing"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--verbose", "1"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "/files/a.exe"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "=100"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "files/a.exe=100"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "/files/a.exe=0"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "/files/a.exe=fast"},
      {UPDATE_SERVER_EXE, "--root", dir.path().string(), "--pace", "/files/a.exe=-5"},
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.size());
    EXPECT_EQ(testsupport::RunAndCapture(argv).first, 2);
  }
}

}  // namespace
