/*
 * Fetches addresses from a local update server and checks the three parts of a result: whether the
 * fetch was whole, the failure text and the HTTP status. The body arrives piece by piece through a
 * callback, which can end the fetch by returning false. Whole speaks of the transfer and not of
 * success, so a complete 404 is whole, while a refused piece, a cut body or a silent server is
 * not. Tests set up the server's redirects, faults and bodies first, then fetch.
 */
#include "platform/url_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "platform/strings.h"
#include "tests/support/served_file.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/loopback_socket.h"
#include "tools/update_server/update_server.h"

namespace {

using platform::FetchUrl;
using platform::UrlFetchOptions;
using platform::UrlFetchResult;
using testsupport::PatternBytes;

// The served body is 307207 bytes long, an odd length, so its last piece cannot exactly fill a
// buffer of a round size.
class UrlFetch : public testsupport::ServedFileTest<300 * 1024 + 7> {
 protected:
  // Fetches path from the server, gathering the body.
  UrlFetchResult Fetch(const std::string& path, const UrlFetchOptions& options, std::string& received) {
    received.clear();
    // The string is cleared first, so tests can reuse one across fetches. Returning true asks for
    // the next piece.
    return FetchUrl(platform::Utf8ToUtf16(server_.Url(path)), options, [&received](std::string_view bytes) {
      EXPECT_FALSE(bytes.empty());
      received.append(bytes);
      return true;
    });
  }
};

TEST_F(UrlFetch, HandsOverTheLastAnswerWithNoCacheOnlyWhenAsked) {
  server_.AddRedirect("/moved", "/file.bin");
  // A relative target is resolved against the folder of the address that redirects: from
  // /deep/er/, two steps up lead to /file.bin.
  server_.AddRedirect("/deep/er/moved", "../../file.bin");
  updateserver::Fault missing;
  missing.status = 404;
  server_.SetFault("/gone", missing);
  struct Case {
    const char* path;
    bool noCache;
    uint32_t status;
    bool fileBody;  // the file's bytes, or the short text of an error answer
  };
  const Case cases[] = {
      {"/file.bin", true, 200, true},       {"/file.bin", false, 200, true}, {"/moved", true, 200, true},
      {"/deep/er/moved", false, 200, true}, {"/gone", false, 404, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " noCache " << c.noCache);
    UrlFetchOptions options;
    options.noCache = c.noCache;
    std::string received;
    const UrlFetchResult result = Fetch(c.path, options, received);
    EXPECT_TRUE(result.whole);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.status, c.status);
    if (c.fileBody) {
      EXPECT_TRUE(received == body_);
    } else {
      EXPECT_FALSE(received.empty());
      // The error text only has to differ in length from the file, which shows that the file was
      // not sent by mistake.
      EXPECT_NE(received.size(), body_.size());
    }
    // After a redirect this is the request for the final address, so the no-cache headers must be
    // sent there as well. Without the option they must be absent, not just empty.
    const updateserver::HttpRequest sent = server_.Requests().back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.Header("Pragma"), c.noCache ? std::optional<std::string>("no-cache") : std::nullopt);
    EXPECT_EQ(sent.Header("Cache-Control"), c.noCache ? std::optional<std::string>("no-cache") : std::nullopt);
  }
}

TEST_F(UrlFetch, ReachingTheBodyLimitEndsTheFetchAsAWholeOne) {
  // The limits lie around the edges: one byte, a part, one below, equal to and one above the
  // body's size, and 0, which means no limit.
  for (const size_t limit : {size_t{1}, size_t{1000}, body_.size() - 1, body_.size(), body_.size() + 1, size_t{0}}) {
    SCOPED_TRACE(limit);
    UrlFetchOptions options;
    options.bodyLimit = limit;
    std::string received;
    const UrlFetchResult result = Fetch("/file.bin", options, received);
    EXPECT_TRUE(result.whole) << result.failure;
    EXPECT_EQ(result.status, 200u);
    // With a limit of 1000 exactly the first 1000 bytes arrive, even if the piece that reached the
    // limit was longer. A limit above the size gives the whole body, since substr stops at the
    // end.
    EXPECT_TRUE(received == body_.substr(0, limit == 0 ? body_.size() : limit));
  }
}

TEST_F(UrlFetch, TenRedirectsInARowAreFollowedAndAnEleventhFails) {
  server_.AddRedirect("/r1", "/file.bin");
  // Each address leads to the one numbered below it and /r1 to the file, so starting at /rN takes
  // N redirects. The loop goes one past the limit to build the chain that must fail.
  for (int i = 2; i <= platform::kUrlFetchRedirectLimit + 1; ++i) {
    server_.AddRedirect("/r" + std::to_string(i), "/r" + std::to_string(i - 1));
  }
  std::string received;
  const UrlFetchResult followed = Fetch("/r" + std::to_string(platform::kUrlFetchRedirectLimit), {}, received);
  EXPECT_TRUE(followed.whole) << followed.failure;
  EXPECT_TRUE(received == body_);
  const UrlFetchResult tooMany = Fetch("/r" + std::to_string(platform::kUrlFetchRedirectLimit + 1), {}, received);
  EXPECT_FALSE(tooMany.whole);
  EXPECT_NE(tooMany.failure, "");
  // Only the first chain reached the file; the second gave up before asking for it.
  EXPECT_EQ(server_.AnswerCount("/file.bin"), 1);
}

TEST_F(UrlFetch, ARefusedPieceABrokenBodyAndNoServerAreNotWhole) {
  int pieces = 0;
  const UrlFetchResult refused =
      FetchUrl(platform::Utf8ToUtf16(server_.Url("/file.bin")), {}, [&pieces](std::string_view) {
        ++pieces;
        return false;
      });
  EXPECT_FALSE(refused.whole);
  EXPECT_NE(refused.failure, "");
  // Returning false ends the fetch at once, with no second piece.
  EXPECT_EQ(pieces, 1);

  updateserver::Fault cut;
  // The server breaks off after 5000 bytes. The status had already arrived by then, so it stays
  // 200 although the fetch is not whole.
  cut.cutAfter = 5000;
  server_.SetFault("/file.bin", cut);
  std::string received;
  const UrlFetchResult broken = Fetch("/file.bin", {}, received);
  EXPECT_FALSE(broken.whole);
  EXPECT_NE(broken.failure, "");
  EXPECT_EQ(broken.status, 200u);
  // How much arrives before the break may vary, but it must be an unaltered start of the body.
  EXPECT_TRUE(received == body_.substr(0, received.size()));
  EXPECT_LE(received.size(), 5000u);

  // A port that is bound but not listening refuses the connection, and no other program can take it.
  uint16_t port = 0;
  const updateserver::SocketHandle bound = updateserver::BindLoopbackPort(&port);
  ASSERT_NE(bound, updateserver::kNoSocket);
  const std::u16string closed = u"http://127.0.0.1:" + platform::Utf8ToUtf16(std::to_string(port)) + u"/file.bin";
  const UrlFetchResult absent = FetchUrl(closed, {}, [](std::string_view) { return true; });
  // The socket stays bound until the fetch has returned, which keeps the port refusing for that
  // long.
  updateserver::CloseSocket(bound);
  EXPECT_FALSE(absent.whole);
  EXPECT_NE(absent.failure, "");
  // No answer ever came, so there is no status to report.
  EXPECT_EQ(absent.status, 0u);
}

// An https address is fetched only over TLS: a plain server on its port is no answer.
TEST_F(UrlFetch, AnHttpsAddressOfAPlainServerIsNoAnswer) {
  const std::string address = "https://127.0.0.1:" + std::to_string(server_.Port()) + "/file.bin";
  const UrlFetchResult fetched = FetchUrl(platform::Utf8ToUtf16(address), {}, [](std::string_view) { return true; });
  EXPECT_FALSE(fetched.whole);
  EXPECT_NE(fetched.failure, "");
  // The TLS handshake fails before any HTTP answer could be read, hence status 0.
  EXPECT_EQ(fetched.status, 0u);
}

// A server that falls silent, before its head or within its body, ends the fetch after the receive
// time-out, as not whole.
TEST_F(UrlFetch, ASilentServerEndsTheFetchAfterTheReceiveTimeout) {
  updateserver::LoopbackListener neverAnswers;  // the system accepts, nobody answers
  ASSERT_TRUE(neverAnswers.Open(0, 4));
  server_.SetFault("/head", updateserver::Fault::StallAfter(0));
  server_.SetBody("/head", body_);
  server_.SetFault("/body", updateserver::Fault::StallAfter(16));
  server_.SetBody("/body", body_);
  const std::string addresses[] = {
      "http://127.0.0.1:" + std::to_string(neverAnswers.Port()) + "/file.bin",
      server_.Url("/head"),
      server_.Url("/body"),
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    auto result = std::async(std::launch::async, [&address] {
      UrlFetchOptions options;
      // The connection itself succeeds at each address, so it is the receive time-out of one
      // second that ends these fetches.
      options.connectTimeout = 5;
      options.receiveTimeout = 1;
      return FetchUrl(platform::Utf8ToUtf16(address), options, [](std::string_view) { return true; });
    });
    // Sixty seconds leaves a wide margin over the one-second time-out, so a busy machine does not
    // fail the check.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const UrlFetchResult fetched = result.get();
    EXPECT_FALSE(fetched.whole);
    EXPECT_NE(fetched.failure, "");
  }
}

}  // namespace
