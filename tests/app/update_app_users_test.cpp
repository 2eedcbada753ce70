// Copies of the application object of other users or with other per-user folders: on Linux the
// lock is per user and per-user stores, so that each run's private home meets no copy of another;
// copies run as the test's own user, or as "nobody".
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/subprocess.h"
#include "tests/support/user_folders.h"

namespace {

using testsupport::RunAndCapture;
using testsupport::Subprocess;

// No manifest server answers there: the check fails at once and its page waits for the user.
const std::vector<std::string> kNoServer = {"VESK_DATA_SERVER=http://127.0.0.1:1"};

// Reads lines until one equals expected; false when the output ends or stalls first.
bool ReadUntil(Subprocess& process, const std::string& expected) {
  while (auto line = process.ReadLine()) {
    if (*line == expected) return true;
  }
  return false;
}

TEST(UpdateApp, CopiesOfDifferentUsersBothRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a copy as another user";
  testsupport::TemporaryUserFolders home;
  Subprocess first({UPDATE_APP_PROBE}, kNoServer);
  ASSERT_EQ(first.ReadLine(), "window created");
  Subprocess other({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", UPDATE_APP_PROBE}, kNoServer);
  EXPECT_EQ(other.ReadLine(), "window created");
  other.CloseStdin();
  EXPECT_TRUE(ReadUntil(other, "ended"));
  first.CloseStdin();
  EXPECT_TRUE(ReadUntil(first, "ended"));
}

// Copies that serve other per-user stores (another user's, or a test run's private home) both run;
// a copy of the same stores still finds the one that uses them.
TEST(UpdateApp, CopiesWithOtherUserFoldersBothRunWhileACopyOfTheSameFoldersEnds) {
  testsupport::TemporaryUserFolders mine;
  testsupport::TemporaryUserFolders other;
  const auto with = [](const testsupport::TemporaryUserFolders& home) {
    std::vector<std::string> env = kNoServer;
    for (const std::string& entry : home.childEnvironment()) env.push_back(entry);
    return env;
  };
  Subprocess first({UPDATE_APP_PROBE}, with(mine));
  ASSERT_EQ(first.ReadLine(), "window created");
  ASSERT_TRUE(ReadUntil(first, "text main_tip: 未能成功连接服务器，请检查网络设置"));
  Subprocess beside({UPDATE_APP_PROBE}, with(other));
  EXPECT_EQ(beside.ReadLine(), "window created");

  auto [status, out] = RunAndCapture({UPDATE_APP_PROBE}, with(mine));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "ended\n");
  EXPECT_EQ(first.ReadLine(), "window shown and brought to the front");

  for (Subprocess* copy : {&beside, &first}) {
    copy->CloseStdin();
    EXPECT_TRUE(ReadUntil(*copy, "ended"));
    EXPECT_EQ(copy->Wait(), 0);
  }
}

}  // namespace
