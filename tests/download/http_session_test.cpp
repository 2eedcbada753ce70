#include "download/http_session.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using namespace httpsession;
using testsupport::PatternBytes;
using updateserver::Fault;
using updateserver::UpdateServer;

// One request's handles, closed in any case.
struct Exchange {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;

  Exchange(uint16_t port, const std::u16string& object, bool refresh = false, bool secure = false,
           const char16_t* userAgent = nullptr) {
    session = OpenSession(userAgent);
    connection = Connect(session, u"127.0.0.1", port);
    request = OpenRequest(connection, object, u"GET", nullptr, refresh, secure);
  }
  ~Exchange() {
    CloseHttpHandle(&request);
    CloseHttpHandle(&connection);
    CloseHttpHandle(&session);
  }

  std::string ReadAll(uint32_t block) {
    std::string body;
    std::string buffer(block, '\0');
    for (;;) {
      uint32_t size = block;
      if (!ReadData(request, buffer.data(), &size)) {
        EXPECT_EQ(size, 0u);
        return body;
      }
      EXPECT_GT(size, 0u);
      EXPECT_LE(size, block);
      body.append(buffer.data(), size);
    }
  }
};

class HttpSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetBody("/file.bin", body_);
    ASSERT_TRUE(server_.Start());
  }

  const std::string body_ = PatternBytes(3 * 1024 * 1024 + 5);
  UpdateServer server_;
};

TEST_F(HttpSessionTest, ReadsTheBodyInBlocksOfAtMostTheCapacity) {
  for (uint32_t block : {8192u, 2048u, 7u * 1024 * 1024}) {
    SCOPED_TRACE(block);
    Exchange x(server_.Port(), u"/file.bin?skq=12");
    ASSERT_TRUE(x.request);
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetStatusCode(x.request), 200u);
    EXPECT_EQ(GetContentLength(x.request), body_.size());
    EXPECT_TRUE(x.ReadAll(block) == body_);
    uint32_t size = 10;
    char byte;
    EXPECT_EQ(ReadData(x.request, &byte, &size), 0);  // still the end
  }
  EXPECT_EQ(server_.Requests().back().target, "/file.bin?skq=12");
}

TEST_F(HttpSessionTest, AddsRangeHeadersByTheRules) {
  struct Case {
    uint64_t first;
    uint64_t last;
    int result;
    const char* header;  // null: no Range header sent
  };
  const Case cases[] = {
      {0, 0, 1, nullptr},
      {0, 500, 1, nullptr},
      {1000, 0, 1, "bytes=1000-"},
      {1000, 1999, 1, "bytes=1000-1999"},
      {2000, 1000, 0, nullptr},
      {1000, 1000, 0, nullptr},
      {5000000000ull, 0, 1, "bytes=5000000000-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
    Exchange x(server_.Port(), u"/file.bin");
    EXPECT_EQ(AddRangeHeader(x.request, c.first, c.last), c.result);
    ASSERT_EQ(SendRequest(x.request), 1);
    const auto range = server_.Requests().back().Header("Range");
    EXPECT_EQ(range.has_value(), c.header != nullptr);
    if (c.header) {
      EXPECT_EQ(*range, c.header);
    }
  }
  Exchange x(server_.Port(), u"/file.bin");
  AddRangeHeader(x.request, 1000, 1999);
  ASSERT_EQ(SendRequest(x.request), 1);
  EXPECT_EQ(GetStatusCode(x.request), 206u);
  EXPECT_TRUE(x.ReadAll(8192) == body_.substr(1000, 1000));
}

TEST_F(HttpSessionTest, SendsTheFixedHeadersTheAgentAndNoCacheOnRefresh) {
  {
    Exchange x(server_.Port(), u"/file.bin", true);
    ASSERT_EQ(AddHeaders(x.request, kFixedRequestHeaders), 1);
    ASSERT_EQ(SendRequest(x.request), 1);
  }
  auto sent = server_.Requests().back();
  EXPECT_EQ(sent.Header("Accept").value_or(""), "*/*");
  EXPECT_EQ(sent.Header("Connection").value_or(""), "Keep-Alive");
  EXPECT_EQ(sent.Header("Pragma").value_or(""), "no-cache");
  EXPECT_EQ(sent.Header("Cache-Control").value_or(""), "no-cache");
  EXPECT_EQ(sent.Header("User-Agent").value_or(""), "Mozilla/5.0 (X11; Linux x86_64) VeskUpgrade/1.0");
  EXPECT_FALSE(sent.Header("Range").has_value());
  {
    Exchange x(server_.Port(), u"/file.bin", false, false, u"Agent/2");
    ASSERT_EQ(AddHeaders(x.request, u"X-One: 1\r\nx-one: 2\r\nX-Two:3"), 1);  // the second replaces the first
    EXPECT_EQ(AddHeaders(x.request, nullptr), 0);
    EXPECT_EQ(AddHeaders(x.request, u"no colon"), 0);
    ASSERT_EQ(SendRequest(x.request), 1);
  }
  sent = server_.Requests().back();
  EXPECT_FALSE(sent.Header("Pragma").has_value());
  EXPECT_FALSE(sent.Header("Cache-Control").has_value());
  EXPECT_EQ(sent.Header("User-Agent").value_or(""), "Agent/2");
  EXPECT_EQ(sent.Header("X-One").value_or(""), "2");
  EXPECT_EQ(sent.Header("X-Two").value_or(""), "3");
}

TEST_F(HttpSessionTest, ReportsStatusLocationAndLength) {
  server_.AddRedirect("/moved", "/file.bin?skq=1");
  server_.AddRedirect("/away", "http://example.invalid/pkg.exe", 302);
  Fault missing;
  missing.status = 404;
  server_.SetFault("/gone", missing);
  {
    Exchange x(server_.Port(), u"/moved");
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetStatusCode(x.request), 302u);
    EXPECT_EQ(GetLocation(x.request), platform::Utf8ToUtf16(server_.Url("/file.bin?skq=1")));
    std::u16string raw;
    ASSERT_EQ(QueryHeaderText(x.request, WINHTTP_QUERY_LOCATION, &raw), 1);
    EXPECT_EQ(raw, u"/file.bin?skq=1");
  }
  {
    Exchange x(server_.Port(), u"/away");
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetLocation(x.request), u"http://example.invalid/pkg.exe");
  }
  {
    Exchange x(server_.Port(), u"/gone");
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetStatusCode(x.request), 404u);
    EXPECT_EQ(GetLocation(x.request), u"");
    std::u16string text;
    EXPECT_EQ(QueryHeaderText(x.request, WINHTTP_QUERY_STATUS_CODE, &text), 1);
    EXPECT_EQ(text, u"404");
    EXPECT_EQ(QueryHeaderText(x.request, 12345, &text), 0);
  }
  Fault noLength;
  noLength.noContentLength = true;
  server_.SetFault("/file.bin", noLength);
  Exchange x(server_.Port(), u"/file.bin");
  ASSERT_EQ(SendRequest(x.request), 1);
  EXPECT_EQ(GetContentLength(x.request), 0u);
  EXPECT_TRUE(x.ReadAll(8192) == body_);
}

TEST(HttpSession, ParsesContentLengthTexts) {
  struct Case {
    const char16_t* text;
    std::optional<uint64_t> value;
    const char* failure;
  };
  const Case cases[] = {
      {u"123", 123, ""},
      {u"  42abc", 42, ""},
      {u"\t7", 7, ""},
      {u"18446744073709551615", UINT64_MAX, ""},
      {u"18446744073709551616", std::nullopt, "stoull argument out of range"},
      {u"99999999999999999999999", std::nullopt, "stoull argument out of range"},
      {u"abc", std::nullopt, "invalid stoull argument"},
      {u"", std::nullopt, "invalid stoull argument"},
      {u"-1", std::nullopt, "invalid stoull argument"},
  };
  for (const auto& c : cases) {
    std::string failure;
    EXPECT_EQ(ParseContentLength(c.text, &failure), c.value);
    EXPECT_EQ(failure, c.failure);
  }
}

TEST_F(HttpSessionTest, PlainPortsStayPlainAndSecureRequestsNeedTls) {
  Exchange secure(server_.Port(), u"/file.bin", false, true);
  EXPECT_EQ(SendRequest(secure.request), 0);  // a TLS handshake with a plain server fails
  Exchange plain(server_.Port(), u"/file.bin", false, false);
  EXPECT_EQ(SendRequest(plain.request), 1);
}

TEST_F(HttpSessionTest, RefusesMisuse) {
  HINTERNET session = OpenSession(nullptr);
  EXPECT_EQ(Connect(session, u"", 80), nullptr);
  EXPECT_EQ(OpenRequest(session, u"/x", u"GET", nullptr, false, false), nullptr);  // not a connection
  EXPECT_EQ(SetTimeouts(nullptr, 1, 1, 1, 1), 0);
  EXPECT_EQ(SendRequest(nullptr), 0);
  EXPECT_EQ(GetStatusCode(nullptr), 0u);
  Exchange x(server_.Port(), u"/file.bin");
  char buffer[16];
  uint32_t size = sizeof buffer;
  EXPECT_EQ(ReadData(x.request, buffer, &size), 0);  // not sent yet
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(SendRequest(x.request), 1);
  EXPECT_EQ(SendRequest(x.request), 0);  // once only
  CloseHttpHandle(&session);
  EXPECT_EQ(session, nullptr);
  CloseHttpHandle(&session);
  CloseHttpHandle(nullptr);
}

TEST(HttpSession, GivesUpOnAnAnswerThatNeverComesAfterTheReceiveTimeout) {
  // A listener that never accepts: the connection is made by the kernel, the answer never sent.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  auto result = std::async(std::launch::async, [port = ntohs(address.sin_port)] {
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
  close(listener);
}

}  // namespace
