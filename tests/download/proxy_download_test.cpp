// Downloads over https through a proxy that only tunnels: the proxy's answer to CONNECT is no
// answer of the server.
#include <gtest/gtest.h>

#include "download/check_url.h"
#include "download/down_task.h"
#include "notify_inbox.h"
#include "platform/strings.h"
#include "tests/support/proxied_tls_world.h"
#include "tests/support/temp_dir.h"

namespace {

using downloadtest::NotifyInbox;
using downloadtest::Text;
using downloadtest::kNotifyMessage;
using testsupport::FileContents;
using testsupport::PathText;
using testsupport::PatternBytes;
using testsupport::ProxiedTlsWorld;

constexpr char kPath[] = "/pkg/setup.exe";

class ProxyDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.ready());
    world_.server.SetBody(kPath, body_);
  }

  const std::string body_ = PatternBytes(300 * 1024 + 17);
  ProxiedTlsWorld world_;
};

TEST_F(ProxyDownload, TheServersAnswerIsDownloadedWholeThroughTheTunnel) {
  testsupport::TempDir dir;
  NotifyInbox inbox;
  const std::filesystem::path destination = dir.path() / "setup.exe";
  CDownTask task;
  task.SetWindow(inbox.hwnd());
  task.SetMessage(kNotifyMessage);
  task.SetId(u"vesksetupnormal");
  task.SetCacheBuster(true);
  task.SetUrl(platform::Utf8ToUtf16(ProxiedTlsWorld::Url(kPath)));
  task.SetDestination(PathText(destination));

  EXPECT_EQ(task.Run(), 0);
  const auto& records = inbox.Drain();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().total, static_cast<int64_t>(body_.size()));
  EXPECT_EQ(records.back().status, DOWN_STATUS_COMPLETE) << Text(records.back().message);
  EXPECT_EQ(records.back().total, static_cast<int64_t>(body_.size()));
  EXPECT_TRUE(FileContents(destination) == body_);
  // Every connection the server saw came through a tunnel of the proxy: the check's and the download's.
  EXPECT_GE(world_.proxy().TunnelCount(), 2);
  EXPECT_EQ(world_.proxy().TunnelCount(), world_.server.ConnectionCount());
}

TEST_F(ProxyDownload, TheCheckFindsTheServersSizeBehindTheTunnel) {
  uint64_t total = 0;
  EXPECT_EQ(httpsession::CheckUrl(platform::Utf8ToUtf16(ProxiedTlsWorld::Url(kPath)), &total, nullptr, 30000), 1);
  EXPECT_EQ(total, body_.size());
  EXPECT_EQ(world_.proxy().TunnelCount(), 1);
}

// A proxy's refusal of the tunnel is no status of the server.
TEST_F(ProxyDownload, ARefusedTunnelIsNoAnswer) {
  world_.proxy().RefuseWith(403);
  uint64_t total = 7;
  uint32_t status = 0;
  EXPECT_EQ(httpsession::CheckUrl(platform::Utf8ToUtf16(ProxiedTlsWorld::Url(kPath)), &total, &status, 30000), 0);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(total, 7u);
  EXPECT_EQ(world_.server.ConnectionCount(), 0);
}

}  // namespace
