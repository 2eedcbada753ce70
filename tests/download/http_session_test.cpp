/*
 * Checks the HTTP session functions, mostly over real requests to the fixture's local server. Each
 * exchange prepares a request, adds its headers, sends it once, and is then judged from two sides:
 * the headers the server recorded for its latest request, and what the status, location, length
 * and read functions return to the client. Headers have to go on before SendRequest, and the
 * response can only be queried after it. Parsing of length texts is tested alone, without a
 * server.
 */
#include "download/http_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/http_session.h"
#include "platform/strings.h"
#include "tests/support/http_exchange.h"
#include "tests/support/served_file.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using namespace httpsession;
using namespace platform;
using testsupport::HttpExchange;
using testsupport::PatternBytes;
using updateserver::Fault;

using HttpSessionTest = testsupport::ServedFileTest<3 * 1024 * 1024 + 5>;

// AddRangeHeader returns 1 for "nothing to add" as well as for "added". A first of 0 sends no
// header whatever last is, a last of 0 leaves the end open, and otherwise last must be greater
// than first: 1000-1000 is refused with 0 just as 2000-1000 is.
TEST_F(HttpSessionTest, AddsRangeHeadersByTheRules) {
  struct Case {
    uint64_t first;
    uint64_t last;
    int result;
    const char* header;  // null: no Range header sent
  };
  // The last case lies beyond 32 bits: 5000000000 cut to 32 bits would be sent as 705032704.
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
    // Every case needs its own exchange, because a request can be sent only once.
    HttpExchange x(server_.Port(), u"/file.bin");
    EXPECT_EQ(AddRangeHeader(x.request, c.first, c.last), c.result);
    ASSERT_EQ(SendRequest(x.request), 1);
    // Requests go out one at a time, so the last one recorded belongs to this case.
    const auto range = server_.Requests().back().Header("Range");
    EXPECT_EQ(range.has_value(), c.header != nullptr);
    if (c.header) {
      EXPECT_EQ(*range, c.header);
    }
  }
  HttpExchange x(server_.Port(), u"/file.bin");
  AddRangeHeader(x.request, 1000, 1999);
  ASSERT_EQ(SendRequest(x.request), 1);
  EXPECT_EQ(GetStatusCode(x.request), 206u);
  // Both ends of a byte range are inclusive, so 1000-1999 is 1000 bytes, not 999.
  EXPECT_TRUE(x.ReadAll(8192) == body_.substr(1000, 1000));
}

TEST_F(HttpSessionTest, SendsTheFixedHeadersTheAgentAndNoCacheOnRefresh) {
  {
    HttpExchange x(server_.Port(), u"/file.bin", true);
    ASSERT_EQ(AddHeaders(x.request, kFixedRequestHeaders), 1);
    ASSERT_EQ(SendRequest(x.request), 1);
  }
  // This is a copy, so it has to be fetched again after the second exchange below.
  auto sent = server_.Requests().back();
  EXPECT_EQ(sent.Header("Accept").value_or(""), "*/*");
  EXPECT_EQ(sent.Header("Connection").value_or(""), "Keep-Alive");
  EXPECT_EQ(sent.Header("Pragma").value_or(""), "no-cache");
  EXPECT_EQ(sent.Header("Cache-Control").value_or(""), "no-cache");
  EXPECT_EQ(sent.Header("User-Agent").value_or(""), Utf16ToUtf8(ObtainUserAgentString()));
  EXPECT_FALSE(sent.Header("Range").has_value());
  {
    // With the refresh argument false, neither no-cache header may appear, and an agent passed
    // here takes the place of the default one.
    HttpExchange x(server_.Port(), u"/file.bin", false, false, u"Agent/2");
    ASSERT_EQ(AddHeaders(x.request, u"X-One: 1\r\nx-one: 2\r\nX-Two:3"), 1);  // the second replaces the first
    // A refused text returns 0 but leaves the request usable: the headers added before it still
    // reach the server.
    EXPECT_EQ(AddHeaders(x.request, nullptr), 0);
    EXPECT_EQ(AddHeaders(x.request, u"no colon"), 0);
    ASSERT_EQ(SendRequest(x.request), 1);
  }
  sent = server_.Requests().back();
  EXPECT_FALSE(sent.Header("Pragma").has_value());
  EXPECT_FALSE(sent.Header("Cache-Control").has_value());
  EXPECT_EQ(sent.Header("User-Agent").value_or(""), "Agent/2");
  // Names are matched without regard to case, so x-one replaced X-One. X-Two shows that the space
  // after the colon is optional.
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
    // The redirect is not followed: the caller sees the 302 itself and gets the target from
    // GetLocation.
    HttpExchange x(server_.Port(), u"/moved");
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetStatusCode(x.request), 302u);
    // GetLocation resolves a relative target against the request's address, while QueryHeaderText
    // below returns the header just as the server sent it.
    EXPECT_EQ(GetLocation(x.request), platform::Utf8ToUtf16(server_.Url("/file.bin?skq=1")));
    std::u16string raw;
    ASSERT_EQ(QueryHeaderText(x.request, kWinHttpQueryLocation, &raw), 1);
    EXPECT_EQ(raw, u"/file.bin?skq=1");
  }
  {
    HttpExchange x(server_.Port(), u"/away");
    ASSERT_EQ(SendRequest(x.request), 1);
    // A target that is already absolute comes back unchanged.
    EXPECT_EQ(GetLocation(x.request), u"http://example.invalid/pkg.exe");
  }
  {
    HttpExchange x(server_.Port(), u"/gone");
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetStatusCode(x.request), 404u);
    EXPECT_EQ(GetLocation(x.request), u"");
    std::u16string text;
    EXPECT_EQ(QueryHeaderText(x.request, kWinHttpQueryStatusCode, &text), 1);
    EXPECT_EQ(text, u"404");
    // An unknown query number makes the call return 0.
    EXPECT_EQ(QueryHeaderText(x.request, 12345, &text), 0);
  }
  {
    HttpExchange x(server_.Port(), u"/file.bin");
    ASSERT_EQ(SendRequest(x.request), 1);
    EXPECT_EQ(GetStatusCode(x.request), 200u);
    EXPECT_EQ(GetContentLength(x.request), body_.size());
  }
  // A missing Content-Length reads as 0, so 0 doesn't mean an empty body; the read below still
  // yields all of it.
  Fault noLength;
  noLength.noContentLength = true;
  server_.SetFault("/file.bin", noLength);
  HttpExchange x(server_.Port(), u"/file.bin");
  ASSERT_EQ(SendRequest(x.request), 1);
  EXPECT_EQ(GetContentLength(x.request), 0u);
  EXPECT_TRUE(x.ReadAll(8192) == body_);
}

// Leading white space is skipped and digits are read up to the first other character, so "  42abc"
// gives 42. UINT64_MAX still fits and one more is out of range. "-1" is refused, although
// std::stoull itself would wrap it round to UINT64_MAX.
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
    // Declared inside the loop so that no failure text is carried over from an earlier case.
    std::string failure;
    EXPECT_EQ(ParseContentLength(c.text, &failure), c.value);
    EXPECT_EQ(failure, c.failure);
  }
}

TEST_F(HttpSessionTest, RefusesMisuse) {
  HINTERNET session = OpenSession(nullptr);
  EXPECT_EQ(Connect(session, u"", 80), nullptr);
  EXPECT_EQ(OpenRequest(session, u"/x", u"GET", nullptr, false, false), nullptr);  // not a connection
  EXPECT_EQ(SetTimeouts(nullptr, 1, 1, 1, 1), 0);
  EXPECT_EQ(SendRequest(nullptr), 0);
  EXPECT_EQ(GetStatusCode(nullptr), 0u);
  HttpExchange x(server_.Port(), u"/file.bin");
  char buffer[16];
  uint32_t size = sizeof buffer;
  // The failed read also overwrites size, which was 16, so a caller that looks at size alone finds
  // no bytes.
  EXPECT_EQ(ReadData(x.request, buffer, &size), 0);  // not sent yet
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(SendRequest(x.request), 1);
  EXPECT_EQ(SendRequest(x.request), 0);  // once only
  // Closing sets the caller's handle to null, which makes the second close below harmless; a null
  // pointer to a handle is accepted too.
  CloseHttpHandle(&session);
  EXPECT_EQ(session, nullptr);
  CloseHttpHandle(&session);
  CloseHttpHandle(nullptr);
}

}  // namespace
