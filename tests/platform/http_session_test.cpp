#include "platform/http_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "platform/strings.h"
#include "tests/support/host_system.h"
#include "tests/support/http_exchange.h"
#include "tests/support/served_file.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/loopback_socket.h"
#include "tools/update_server/update_server.h"

namespace {

using namespace platform;
using testsupport::HttpExchange;
using testsupport::PatternBytes;

using PlatformHttpSession = testsupport::ServedFileTest<3 * 1024 * 1024 + 5>;

TEST_F(PlatformHttpSession, ReadsTheBodyInBlocksOfAtMostTheCapacity) {
  for (uint32_t block : {8192u, 2048u, 7u * 1024 * 1024}) {
    SCOPED_TRACE(block);
    HttpExchange x(server_.Port(), u"/file.bin?skq=12");
    ASSERT_TRUE(x.request);
    ASSERT_EQ(SendRequest(x.request), 1);
    std::u16string status, length;
    ASSERT_EQ(QueryHeaderText(x.request, kWinHttpQueryStatusCode, &status), 1);
    EXPECT_EQ(status, u"200");
    ASSERT_EQ(QueryHeaderText(x.request, kWinHttpQueryContentLength, &length), 1);
    EXPECT_EQ(length, Utf8ToUtf16(std::to_string(body_.size())));
    EXPECT_EQ(BodyComplete(x.request), 0);  // nothing read yet
    EXPECT_TRUE(x.ReadAll(block) == body_);
    EXPECT_EQ(BodyComplete(x.request), 1);
    uint32_t size = 10;
    char byte;
    EXPECT_EQ(ReadData(x.request, &byte, &size), 0);  // still the end
  }
  EXPECT_EQ(server_.Requests().back().target, "/file.bin?skq=12");
}

TEST_F(PlatformHttpSession, EscapesWhatMayNotStandOnTheRequestLine) {
  const struct {
    const char16_t* object;
    const char* target;
  } cases[] = {
      {u"/a b/\u00fc?x=%41&y=\"<>\"", "/a%20b/%C3%BC?x=%41&y=%22%3C%3E%22"},
      {u"/plain/path.exe?skq=1", "/plain/path.exe?skq=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    HttpExchange x(server_.Port(), c.object);
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(server_.Requests().back().target, c.target);
  }
}

TEST_F(PlatformHttpSession, PlainPortsStayPlainAndSecureRequestsNeedTls) {
  HttpExchange secure(server_.Port(), u"/file.bin", false, true);
  EXPECT_EQ(SendRequest(secure.request), 0);  // a TLS handshake with a plain server fails
  HttpExchange plain(server_.Port(), u"/file.bin", false, false);
  EXPECT_EQ(SendRequest(plain.request), 1);
}

TEST_F(PlatformHttpSession, TheBodyIsCompleteOnlyWhenItEndedAsItsFramingSays) {
  const auto framed = [](bool chunked, bool noLength, std::optional<uint64_t> cutAfter) {
    updateserver::Fault fault;
    fault.chunked = chunked;
    fault.noContentLength = noLength;
    fault.cutAfter = cutAfter;
    return fault;
  };
  const struct {
    const char* name;
    updateserver::Fault fault;
    bool whole;  // every byte arrives
    int complete;
  } cases[] = {
      {"with its length", framed(false, false, std::nullopt), true, 1},
      {"chunked, to its last chunk", framed(true, false, std::nullopt), true, 1},
      {"closed by the server, without a length", framed(false, true, std::nullopt), true, 1},
      {"cut before its length", framed(false, false, 100000), false, 0},
      // Wine's WinHTTP ends a chunked body that breaks off without a failure, so that there it
      // counts as complete; what Windows' own does shows only on Windows.
      {"chunked, cut before its last chunk", framed(true, false, 100000), false, testsupport::RunsUnderWine() ? 1 : 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetFault("/file.bin", c.fault);
    HttpExchange x(server_.Port(), u"/file.bin");
    ASSERT_EQ(SendRequest(x.request), 1);
    const std::string received = x.ReadAll(8192);
    EXPECT_TRUE(received == body_.substr(0, received.size()));
    EXPECT_EQ(received.size() == body_.size(), c.whole);
    EXPECT_EQ(BodyComplete(x.request), c.complete);
  }
}

// A stopped download must not wait for the time-outs: the abandon check ends the wait for the head
// and the wait for body bytes. The time-outs here are far longer than the wait allowed.
TEST_F(PlatformHttpSession, AnAbandonCheckEndsTheWaitsForTheServer) {
  server_.SetFault("/stall", updateserver::Fault::StallAfter(1000));
  server_.SetBody("/stall", body_);
  updateserver::LoopbackListener silent;
  ASSERT_TRUE(silent.Open(0, 4));
  for (const bool inBody : {false, true}) {
    SCOPED_TRACE(inBody ? "within the body" : "before the head");
    std::atomic<bool> stop{false};
    auto result = std::async(std::launch::async, [&] {
      HINTERNET session = OpenSession(nullptr);
      SetTimeouts(session, 0, 600000, 600000, 600000);
      HINTERNET connection = Connect(session, u"127.0.0.1", inBody ? server_.Port() : silent.Port());
      HINTERNET request = OpenRequest(connection, u"/stall", u"GET", nullptr, false, false);
      SetAbandonCheck(request, [&stop] { return stop.load(); });
      // 0 once given up: the send's result, or after the body's first bytes whether it is complete.
      int outcome = SendRequest(request);
      if (inBody) {
        char block[8192];
        uint32_t size = sizeof block;
        while (outcome == 1 && ReadData(request, block, &size)) size = sizeof block;
        outcome = outcome == 1 ? BodyComplete(request) : -1;
      }
      CloseHttpHandle(&request);
      CloseHttpHandle(&connection);
      CloseHttpHandle(&session);
      return outcome;
    });
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);  // waiting
    stop = true;
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
  }
}

// The system browser's agent where there is one (Windows), ours otherwise: a browser's form, at most
// 1024 units.
TEST(PlatformHttpUserAgent, HasABrowsersForm) {
  const std::u16string agent = ObtainUserAgentString();
  EXPECT_EQ(agent.rfind(u"Mozilla/", 0), 0u) << Utf16ToUtf8(agent);
  EXPECT_LE(agent.size(), 1024u);
}

TEST(PlatformHttpSessionTimeout, GivesUpOnAnAnswerThatNeverComesAfterTheReceiveTimeout) {
  // A listener that never accepts: the connection is made by the system, the answer never sent.
  updateserver::LoopbackListener listener;
  ASSERT_TRUE(listener.Open(0, 4));
  auto result = std::async(std::launch::async, [port = listener.Port()] {
    HINTERNET session = OpenSession(nullptr);
    SetTimeouts(session, 1000, 1000, 1000, 1000);
    HINTERNET connection = Connect(session, u"127.0.0.1", port);
    HINTERNET request = OpenRequest(connection, u"/x", u"GET", nullptr, false, false);
    const int sent = SendRequest(request);
    CloseHttpHandle(&request);
    CloseHttpHandle(&connection);
    CloseHttpHandle(&session);
    return sent;
  });
  ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(result.get(), 0);
}

}  // namespace
