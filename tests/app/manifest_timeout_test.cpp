// A manifest server that falls silent ends the check on its network-failure path instead of
// holding the upgrader (and its single-instance lock) for ever. The bounds are lowered to a second
// here; what is asserted is the path taken, not how fast. A body that breaks off is no manifest
// either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/manifest/manifest_fetch.h"
#include "tests/support/private_registry.h"
#include "tests/support/subprocess.h"
#include "tools/update_server/loopback_socket.h"
#include "tools/update_server/update_server.h"

namespace {

using testsupport::Subprocess;

constexpr char kNetworkHint[] = "text main_tip: 未能成功连接服务器，请检查网络设置";
// Generous: the request gives up after about a second, the rest is start-up on a busy machine.
constexpr int kLineWaitMs = 90000;

enum class Silence { kNeverAnswers, kHeadThenStall, kStallInBody };
constexpr Silence kSilences[] = {Silence::kNeverAnswers, Silence::kHeadThenStall, Silence::kStallInBody};

const char* Describe(Silence silence) {
  switch (silence) {
    case Silence::kNeverAnswers: return "accepts and never answers";
    case Silence::kHeadThenStall: return "sends the head and stalls";
    case Silence::kStallInBody: return "stalls within the body";
  }
  return "";
}

// The data server, silent in one way, while it lives; its address is empty when it did not start.
class SilentDataServer {
 public:
  explicit SilentDataServer(Silence silence) {
    if (silence == Silence::kNeverAnswers) {
      // A listening socket whose connections the system accepts and nobody ever answers.
      if (listener_.Open(0, 16)) address_ = "http://127.0.0.1:" + std::to_string(listener_.Port());
      return;
    }
    server_.SetBody("/vesk/vesk.xml", std::string(64, 'm'));
    updateserver::Fault fault;
    fault.cutAfter = silence == Silence::kHeadThenStall ? 0 : 16;
    fault.stall = true;
    server_.SetFault("/vesk/vesk.xml", fault);
    if (server_.Start()) address_ = server_.Url();
  }
  const std::string& address() const { return address_; }

 private:
  updateserver::LoopbackListener listener_;
  updateserver::UpdateServer server_;
  std::string address_;
};

// The upgrader's settings, on the test's registry.
std::vector<std::string> Settings(const std::string& dataServer, const testsupport::PrivateRegistry& registry) {
  std::vector<std::string> settings = {"VESK_DATA_SERVER=" + dataServer, "VESK_MANIFEST_CONNECT_TIMEOUT=5",
                                       "VESK_MANIFEST_RECEIVE_TIMEOUT=1"};
  for (const std::string& entry : registry.childEnvironment()) settings.push_back(entry);
  return settings;
}

bool ReadUntil(Subprocess& process, const std::string& expected) {
  while (auto line = process.ReadLine(kLineWaitMs)) {
    if (*line == expected) return true;
  }
  return false;
}

// Standard input stays open until the check has failed: its end would close the window while the
// check still runs.
TEST(ManifestTimeout, ASilentCheckEnds) {
  for (const Silence silence : kSilences) {
    SCOPED_TRACE(Describe(silence));
    const testsupport::PrivateRegistry registry;
    ASSERT_TRUE(registry.ready());
    const SilentDataServer data(silence);
    ASSERT_FALSE(data.address().empty());
    Subprocess upgrader({UPDATE_APP_PROBE, "-silent"}, Settings(data.address(), registry));
    std::string out;
    while (auto line = upgrader.ReadLine(kLineWaitMs)) {
      out += *line + "\n";
      if (*line == kNetworkHint) break;
    }
    EXPECT_NE(out.find(std::string(kNetworkHint) + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("window shown"), std::string::npos) << out;
    upgrader.CloseStdin();
    EXPECT_TRUE(ReadUntil(upgrader, "ended"));
    EXPECT_EQ(upgrader.Wait(), 0);
  }
}

TEST(ManifestTimeout, TheCheckPageShowsTheNetworkHint) {
  for (const Silence silence : kSilences) {
    SCOPED_TRACE(Describe(silence));
    const testsupport::PrivateRegistry registry;
    ASSERT_TRUE(registry.ready());
    const SilentDataServer data(silence);
    ASSERT_FALSE(data.address().empty());
    Subprocess upgrader({UPDATE_APP_PROBE}, Settings(data.address(), registry));
    EXPECT_TRUE(ReadUntil(upgrader, kNetworkHint));
    upgrader.CloseStdin();
    EXPECT_TRUE(ReadUntil(upgrader, "ended"));
    EXPECT_EQ(upgrader.Wait(), 0);
  }
}

// What arrived before the break is not handed on as if it were the manifest.
TEST(ManifestTransfer, ABodyThatBreaksOffIsNothingReceived) {
  updateserver::UpdateServer server;
  server.SetBody("/vesk/vesk.xml", std::string(64, 'm'));
  updateserver::Fault cut;
  cut.cutAfter = 16;
  server.SetFault("/vesk/vesk.xml", cut);
  ASSERT_TRUE(server.Start());
  std::string body = "left over";
  EXPECT_FALSE(RequestManifestBody(server.Url("/vesk/vesk.xml?a=1"), body));
  EXPECT_EQ(body, "");
  EXPECT_EQ(server.AnswerCount("/vesk/vesk.xml"), 1);
}

}  // namespace
