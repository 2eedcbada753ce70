// The update check off the window thread: the check page is up and the window answers while the
// manifest request runs, the flow goes on with its result, and a window closed meanwhile loses
// nothing when the result comes late. No page shows the skin's sample versions.
#include <gtest/gtest.h>

#include "app/manifest/update_entry.h"
#include "platform/message_queue.h"
#include "tests/flow/flow_world.h"

namespace flowtest {
namespace {

using CheckPage = FlowWorld;

constexpr char16_t kChecking[] = u"正在检查更新，请稍候...";
constexpr char16_t kNoServer[] = u"未能成功连接服务器，请检查网络设置";

// An answer whose head comes and whose body never does, until the server stops.
const updateserver::Fault kSilentBody = updateserver::Fault::StallAfter(0);

// Before the window thread has taken a single message, the initialisation has shown the check page
// and left the request to a worker; its result, taken from the queue, leads to the decision.
TEST_F(CheckPage, ShowsWhileTheRequestRunsAndTheFlowGoesOnWithItsResult) {
  PublishStandardManifest("a|b");
  CreateWithoutWaiting();
  EXPECT_TRUE(window_->Frame().Checking());
  EXPECT_TRUE(View().WindowVisible());
  EXPECT_EQ(Page(), "main_ver_check");
  EXPECT_EQ(Text(u"main_tip"), kChecking);
  EXPECT_EQ(Text(u"main_title"), u"");
  EXPECT_TRUE(UpdateEntries.empty());

  ASSERT_TRUE(RunUntil([&] { return !window_->Frame().Checking(); }));
  EXPECT_EQ(Page(), "main_ver_history");
  EXPECT_EQ(Text(u"main_title"), u"最新版本：2.1.3.4");
  EXPECT_EQ(UpdateEntries.size(), 3u);
}

TEST_F(CheckPage, WithoutAServerTheHeaderNamesNoVersion) {
  server_.Stop();
  Create();
  EXPECT_EQ(Page(), "main_ver_check");
  EXPECT_EQ(Text(u"main_tip"), kNoServer);
  EXPECT_EQ(Text(u"main_title"), u"");
  EXPECT_EQ(Text(u"status_version"), u"");
  EXPECT_FALSE(Saw("text main_title: 最新版本：1.0.0.100"));
}

// The user closes the window while the server keeps the request waiting; the worker's result,
// when it comes after the window is gone, is dropped and never reaches the flow.
TEST_F(CheckPage, ClosingWhileTheServerIsSilentEndsAndTheLateResultIsDropped) {
  PublishStandardManifest("a|b");
  server_.SetFault("/vesk/vesk.xml", kSilentBody);
  CreateWithoutWaiting();
  ASSERT_TRUE(RunUntil([&] { return server_.AnswerCount("/vesk/vesk.xml") > 0; }));
  Click(u"close");
  ASSERT_TRUE(RunUntilQuit());
  EXPECT_TRUE(window_->Frame().Checking());
  const platform::HWND hwnd = View().GetHWND();
  platform::SendMessageW(hwnd, platform::kWmClose, 0, 0);
  ASSERT_FALSE(platform::IsWindow(hwnd));

  server_.Stop();  // the request ends now, and its worker posts to the window that is gone
  window_.reset();
  EXPECT_TRUE(UpdateEntries.empty());
}

}  // namespace
}  // namespace flowtest
