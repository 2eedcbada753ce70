#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/subprocess.h"
#include "tests/support/user_folders.h"

namespace {

using testsupport::RunAndCapture;
using testsupport::Subprocess;

// No manifest server answers there: the check fails at once and its page waits for the user. The
// copies run on the test's home.
std::vector<std::string> NoServer(const testsupport::TemporaryUserFolders& home) {
  std::vector<std::string> env = home.childEnvironment();
  env.push_back("VESK_DATA_SERVER=http://127.0.0.1:1");
  return env;
}

// Reads lines until one equals expected; false when the output ends or stalls first.
bool ReadUntil(Subprocess& process, const std::string& expected) {
  while (auto line = process.ReadLine()) {
    if (*line == expected) return true;
  }
  return false;
}

// Copies of one user meet through the single-instance lock; each test gives its copies a private
// home for their product values. The copies of other users or other per-user folders are in
// update_app_users_test.cpp.
TEST(UpdateApp, SecondCopyOfTheSameUserEndsAndBringsTheFirstForward) {
  testsupport::TemporaryUserFolders home;
  Subprocess first({UPDATE_APP_PROBE}, NoServer(home));
  ASSERT_EQ(first.ReadLine(), "window created");
  ASSERT_TRUE(ReadUntil(first, "text main_tip: 未能成功连接服务器，请检查网络设置"));

  auto [status, out] = RunAndCapture({UPDATE_APP_PROBE, "-manual"}, NoServer(home));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "ended\n");  // no window of its own
  EXPECT_EQ(first.ReadLine(), "window shown and brought to the front");

  first.CloseStdin();
  EXPECT_TRUE(ReadUntil(first, "ended"));
  EXPECT_EQ(first.Wait(), 0);
}

// Standard input stays open until the check has failed: its end would close the window while the
// check still runs.
TEST(UpdateApp, SilentCheckWithoutAServerEndsWithoutShowingTheWindow) {
  testsupport::TemporaryUserFolders home;
  Subprocess probe({UPDATE_APP_PROBE, "-silent"}, NoServer(home));
  std::string out;
  while (auto line = probe.ReadLine()) {
    out += *line + "\n";
    if (line->starts_with("text main_tip")) break;
  }
  EXPECT_EQ(out,
            "window created silently\ntext main_title: \ntext status_version: \n"
            "text main_tip: 未能成功连接服务器，请检查网络设置\n");
  probe.CloseStdin();
  EXPECT_EQ(probe.ReadAll(), "ended\n");
  EXPECT_EQ(probe.Wait(), 0);
}

TEST(UpdateApp, ResetNewStartEndsWithoutAWindow) {
  testsupport::TemporaryUserFolders home;  // the self-installation reads the product values there
  auto [status, out] = RunAndCapture({UPDATE_APP_PROBE, "-resetnew", "-silent"}, home.childEnvironment());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "ended\n");
}

}  // namespace
