#include "platform/http_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/strings.h"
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
