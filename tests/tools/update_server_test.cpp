/*
 * Checks the update server's HTTP behaviour over loopback, with the server object held by the test
 * itself. The fixture fills a temporary root with a patterned file and a small page and starts the
 * server; a test then sends requests through one curl client and compares status, headers and
 * body. The server's request log and connection count show the same exchange from its side.
 * Requests that a client library would not send go through a plain socket, which is read until the
 * server closes it, so those requests must be ones that end the connection.
 */
#include "tools/update_server/update_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "curl_client.h"
#include "tests/support/temp_dir.h"

namespace {

using servertest::CurlClient;
using testsupport::PatternBytes;
using servertest::Response;
using testsupport::TempDir;
using updateserver::UpdateServer;

class UpdateServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder or a running server.
    ASSERT_FALSE(dir_.path().empty());
    content_ = PatternBytes(10000);
    dir_.Write("packages/setup.exe", content_);
    dir_.Write("page.html", "<html><body>hello</body></html>");
    ASSERT_TRUE(server_.Start());
  }

  // The order of these members matters: server_ is built from dir_.path(), and destruction runs
  // backwards, so the client and the server are gone before the folder object is.
  TempDir dir_;
  std::string content_;
  UpdateServer server_{dir_.path()};
  CurlClient client_;
};

TEST_F(UpdateServerTest, ServesAWholeFileWithItsLength) {
  const Response r = client_.Get(server_.Url("/packages/setup.exe"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("Content-Length"), "10000");
  EXPECT_EQ(r.Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(r.Header("Accept-Ranges"), "bytes");
  EXPECT_TRUE(r.body == content_);
}

// SetUp started the server without naming a port, so a nonzero Port() is one that was picked for
// it.
TEST_F(UpdateServerTest, PortIsChosenWhenZeroAndGivenOtherwise) {
  EXPECT_NE(server_.Port(), 0);
  EXPECT_FALSE(server_.Start());  // already running
  UpdateServer second(dir_.path());
  // A failed start must leave the object usable, because the same one is started again below.
  EXPECT_FALSE(second.Start(server_.Port()));  // taken
  server_.Stop();
  // Port() has to keep its value after Stop. If it fell back to 0, second would pick a free port
  // and the next comparison would fail.
  EXPECT_TRUE(second.Start(server_.Port()));
  EXPECT_EQ(second.Port(), server_.Port());
  EXPECT_EQ(client_.Get(second.Url("/page.html")).status, 200);
}

TEST_F(UpdateServerTest, IgnoresTheQueryForLookupButLogsIt) {
  const Response r = client_.Get(server_.Url("/packages/setup.exe?skq=5"), {"Cache-Control: no-cache"});
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body == content_);
  EXPECT_EQ(client_.Get(server_.Url("/page.html?a=123")).body, "<html><body>hello</body></html>");

  const auto log = server_.Requests();
  // Fatal on purpose: the lines below index into the log.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].target, "/packages/setup.exe?skq=5");
  // Sent as "Cache-Control" and looked up in lower case, so the lookup must ignore case.
  EXPECT_EQ(log[0].Header("cache-control").value_or(""), "no-cache");
  EXPECT_EQ(log[1].target, "/page.html?a=123");
  // Both requests may share a connection, and headers of the first must not leak into the second.
  EXPECT_FALSE(log[1].Header("Cache-Control").has_value());
  server_.ClearRequests();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UpdateServerTest, AnswersRangesWithPartialContent) {
  struct Case {
    const char* range;
    size_t first;
    size_t length;
  };
  // The file has bytes 0 to 9999. "bytes=-10" asks for the last ten, so it starts at 10000 - 10 =
  // 9990, and "bytes=9999-20000" is shortened to the single byte that exists.
  const Case cases[] = {{"bytes=0-0", 0, 1}, {"bytes=100-199", 100, 100}, {"bytes=9000-", 9000, 1000},
                        {"bytes=-10", 9990, 10}, {"bytes=9999-20000", 9999, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const Response r = client_.Get(server_.Url("/packages/setup.exe"), {std::string("Range: ") + c.range});
    EXPECT_EQ(r.status, 206);
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(c.length));
    // Both ends of a range are inclusive, hence the - 1: 100 bytes from 100 end at 199.
    EXPECT_EQ(r.Header("Content-Range"),
              "bytes " + std::to_string(c.first) + "-" + std::to_string(c.first + c.length - 1) + "/10000");
    EXPECT_TRUE(r.body == content_.substr(c.first, c.length));
  }
  EXPECT_EQ(server_.Requests().back().Header("Range").value_or(""), "bytes=9999-20000");
}

TEST_F(UpdateServerTest, RefusesUnsatisfiableRangesAndIgnoresUnusableOnes) {
  // Offset 10000 is the first one past the end. The 416 answer still tells the size, so a client
  // can correct its request.
  const Response beyond = client_.Get(server_.Url("/packages/setup.exe"), {"Range: bytes=10000-"});
  EXPECT_EQ(beyond.status, 416);
  EXPECT_EQ(beyond.Header("Content-Range"), "bytes */10000");

  // A reversed range, several ranges and an unknown unit are treated as if no Range header had
  // been sent: the whole file with 200, not an error.
  for (const char* range : {"Range: bytes=5-2", "Range: bytes=0-1,5-6", "Range: lines=1-2"}) {
    SCOPED_TRACE(range);
    const Response r = client_.Get(server_.Url("/packages/setup.exe"), {range});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), content_.size());
  }
}

// Covers a registered path that hides a file of the same name and one that has no file or folder
// on disk.
TEST_F(UpdateServerTest, ServesRegisteredBodiesBeforeFiles) {
  server_.SetBody("/page.html", "<p>registered</p>", "text/html");
  server_.SetBody("/only/in/memory.bin", PatternBytes(3000));
  const Response page = client_.Get(server_.Url("/page.html"));
  EXPECT_EQ(page.body, "<p>registered</p>");
  EXPECT_EQ(page.Header("Content-Type"), "text/html");

  // Bodies in memory go through the same query and range handling as files: from 1000 on, 2000 of
  // the 3000 bytes remain.
  const Response part = client_.Get(server_.Url("/only/in/memory.bin?x=1"), {"Range: bytes=1000-"});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.Header("Content-Range"), "bytes 1000-2999/3000");
  EXPECT_TRUE(part.body == PatternBytes(3000).substr(1000));
}

TEST_F(UpdateServerTest, RedirectsWithTheConfiguredStatus) {
  // No status is given here, and 302 is expected below as the default.
  server_.AddRedirect("/latest.exe", "/packages/setup.exe");
  server_.AddRedirect("/moved.exe", server_.Url("/latest.exe"), 301);
  server_.AddRedirect("/temp.exe", "/packages/setup.exe?skq=1", 307);
  server_.AddRedirect("/page.html", "/packages/setup.exe");  // wins over the file

  // The request's own query neither hinders the match nor appears in Location; a query written in
  // the redirect's target, as for /temp.exe, is kept.
  const Response found = client_.Get(server_.Url("/latest.exe?skq=9"));
  EXPECT_EQ(found.status, 302);
  EXPECT_EQ(found.Header("Location"), "/packages/setup.exe");
  EXPECT_EQ(client_.Get(server_.Url("/moved.exe")).status, 301);
  EXPECT_EQ(client_.Get(server_.Url("/temp.exe")).Header("Location"), "/packages/setup.exe?skq=1");
  EXPECT_EQ(client_.Get(server_.Url("/page.html")).status, 302);

  // Following takes two hops: 301 to the full address of /latest.exe, then 302 to a path without a
  // host.
  const Response followed = client_.Get(server_.Url("/moved.exe"), {}, true);
  EXPECT_EQ(followed.status, 200);
  EXPECT_TRUE(followed.body == content_);
}

TEST_F(UpdateServerTest, AnswersNotFoundAndHead) {
  EXPECT_EQ(client_.Get(server_.Url("/missing.exe")).status, 404);
  EXPECT_EQ(client_.Get(server_.Url("/packages")).status, 404);  // a folder is no file
  EXPECT_EQ(client_.Get(server_.Url("/packages/setup.exe/")).status, 404);

  const Response head = client_.Head(server_.Url("/packages/setup.exe"));
  ASSERT_TRUE(head.ok);
  EXPECT_EQ(head.status, 200);
  // HEAD announces the length that GET would send, while the body stays empty.
  EXPECT_EQ(head.Header("Content-Length"), "10000");
  EXPECT_TRUE(head.body.empty());
  EXPECT_EQ(server_.Requests().back().method, "HEAD");
  // The connection is still usable after a bodiless answer.
  EXPECT_TRUE(client_.Get(server_.Url("/packages/setup.exe")).body == content_);
}

TEST_F(UpdateServerTest, RefusesPathsOutsideTheRoot) {
  TempDir outside;
  outside.Write("secret.txt", "secret");
  // This link lies inside the root but leads out of it, so checking the text of the path for ".."
  // is not enough.
  std::filesystem::create_directory_symlink(outside.path(), dir_.path() / "link");
  // Reaches the other folder when both temporary folders have the same parent.
  const std::string relative = "/../" + outside.path().filename().string() + "/secret.txt";
  // The second path enters an existing folder first and then climbs two levels, ending above the
  // root. The third hides its dots as percent escapes in both letter cases, so the check has to
  // come after decoding.
  for (const std::string& path : {relative, "/packages/../../" + outside.path().filename().string() + "/secret.txt",
                                  std::string("/%2e%2e/%2E%2E/etc/passwd"), std::string("/link/secret.txt")}) {
    SCOPED_TRACE(path);
    const Response r = client_.Get(server_.Url(path));
    EXPECT_EQ(r.status, 403);
    // The requested paths contain "secret" themselves, so an error page that repeated the path
    // would fail here as well.
    EXPECT_EQ(r.body.find("secret"), std::string::npos);
  }
  EXPECT_EQ(client_.Get(server_.Url("/packages/%73etup.exe")).status, 200);  // decoding itself works
  // "zz" is not hexadecimal: a malformed escape is a bad request, not a missing file.
  EXPECT_EQ(client_.Get(server_.Url("/bad%zzescape")).status, 400);
}

TEST_F(UpdateServerTest, KeepsTheConnectionAlive) {
  const Response first = client_.Get(server_.Url("/packages/setup.exe"));
  const Response second = client_.Get(server_.Url("/packages/setup.exe"), {"Range: bytes=0-99"});
  EXPECT_EQ(first.Header("Connection"), "keep-alive");
  EXPECT_EQ(first.newConnections, 1);
  EXPECT_EQ(second.status, 206);
  EXPECT_EQ(second.newConnections, 0);
  EXPECT_EQ(server_.ConnectionCount(), 1);

  // A client that asks to close gets its own connection each time.
  client_.Get(server_.Url("/page.html"), {"Connection: close"});
  EXPECT_EQ(client_.Get(server_.Url("/page.html")).newConnections, 1);
  // The request with "Connection: close" still went over the first connection and the one after it
  // opened the second. The count thus includes connections that have ended.
  EXPECT_EQ(server_.ConnectionCount(), 2);
}

TEST_F(UpdateServerTest, StreamsLargeFilesWhole) {
  // 8388625 bytes: the odd 17 makes the last piece a short one for any block size that is a larger
  // power of two.
  const std::string big = PatternBytes(8 * 1024 * 1024 + 17);
  // Written after the server has started, so files must be looked up when they are requested.
  dir_.Write("big.bin", big);
  const Response r = client_.Get(server_.Url("/big.bin"));
  EXPECT_EQ(r.Header("Content-Length"), std::to_string(big.size()));
  EXPECT_TRUE(r.body == big);
  const Response tail = client_.Get(server_.Url("/big.bin"), {"Range: bytes=5000000-"});
  EXPECT_TRUE(tail.body == big.substr(5000000));
}

// Raw socket requests, for what a well-behaved client never sends.
class RawConnection {
 public:
  // Does not report failure itself; a test asks connected() before it sends.
  explicit RawConnection(uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const timeval timeout{30, 0};  // a server that wrongly keeps the connection open fails the test, not hangs it
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~RawConnection() { close(fd_); }
  bool connected() const { return connected_; }
  // ASSERT_EQ needs a function returning void, and on failure it leaves Send alone, not the
  // calling test.
  void Send(const std::string& text) { ASSERT_EQ(send(fd_, text.data(), text.size(), 0), static_cast<ssize_t>(text.size())); }
  // Returns what arrived before the server closed, or before recv failed or timed out. On a
  // connection that is kept alive it would sit out the 30 seconds.
  std::string ReadAll() {
    std::string text;
    char chunk[4096];
    ssize_t got;
    while ((got = recv(fd_, chunk, sizeof chunk, 0)) > 0) text.append(chunk, static_cast<size_t>(got));
    return text;
  }

 private:
  int fd_;
  bool connected_ = false;
};

TEST_F(UpdateServerTest, RejectsMalformedRequestsAndOtherMethods) {
  struct Case {
    // Converted to std::string when sent, which stops at the first zero byte, so a request in this
    // table cannot contain one.
    const char* request;
    const char* statusLine;
  };
  const Case cases[] = {
      {"NONSENSE\r\n\r\n", "HTTP/1.1 400 "},
      {"\x16\x03\x01\x02\x31", "HTTP/1.1 400 "},  // a TLS hello, answered at once
      {"GET /page.html HTTP/2.0\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /page.html HTTP/1.1\r\nno colon here\r\n\r\n", "HTTP/1.1 400 "},
      {"GET page.html HTTP/1.1\r\n\r\n", "HTTP/1.1 400 "},
      {"POST /page.html HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", "HTTP/1.1 405 "},
      {"GET /page.html HTTP/1.0\r\n\r\n", "HTTP/1.1 200 "},  // 1.0 without keep-alive: closed after the answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    RawConnection raw(server_.Port());
    ASSERT_TRUE(raw.connected());
    raw.Send(c.request);
    // "HTTP/1.1 400 " is 13 characters; the space at the end makes sure the code is complete.
    EXPECT_EQ(raw.ReadAll().substr(0, 13), c.statusLine);
  }

  RawConnection huge(server_.Port());
  // There is no blank line at the end, so the server must refuse by size while the head is still
  // arriving.
  huge.Send("GET /page.html HTTP/1.1\r\nX-Filler: " + std::string(70000, 'a'));
  EXPECT_EQ(huge.ReadAll().substr(0, 13), "HTTP/1.1 431 ");
}

// Both requests leave in one send. The second asks to close, which is what ends ReadAll.
TEST_F(UpdateServerTest, AnswersPipelinedRequestsInOrder) {
  RawConnection raw(server_.Port());
  raw.Send(
      "GET /page.html HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /packages/setup.exe HTTP/1.1\r\nRange: bytes=0-3\r\nConnection: close\r\n\r\n");
  const std::string answers = raw.ReadAll();
  const size_t second = answers.find("HTTP/1.1 206 ");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(answers.substr(0, 13), "HTTP/1.1 200 ");
  // The second status line must follow the first body directly: a stray or missing byte between
  // the answers would break this match.
  EXPECT_NE(answers.find("<html><body>hello</body></html>HTTP/1.1 206 "), std::string::npos);
  EXPECT_EQ(answers.substr(answers.size() - 4), content_.substr(0, 4));
}

TEST_F(UpdateServerTest, StopsWithIdleAndHalfSentConnectionsOpen) {
  RawConnection idle(server_.Port());
  RawConnection half(server_.Port());
  ASSERT_TRUE(idle.connected() && half.connected());
  half.Send("GET /page.html HTTP/1.1\r\nHost:");
  // Wait until the server has taken both connections, so Stop must end their threads.
  for (int i = 0; i < 1000 && server_.ConnectionCount() < 2; ++i) usleep(10000);
  ASSERT_EQ(server_.ConnectionCount(), 2);
  // Stop runs on another thread so that the test can put a limit of 30 seconds on it.
  auto stopped = std::async(std::launch::async, [&] { server_.Stop(); });
  EXPECT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Nothing was asked on this connection, so it must end without a single byte.
  EXPECT_EQ(idle.ReadAll(), "");
}

}  // namespace
