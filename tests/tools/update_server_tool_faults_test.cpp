// The vesk-update-server program's request log and fault options, each seen on a real request.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "curl_client.h"
#include "server_tool.h"
#include "tests/support/temp_dir.h"

namespace {

using servertest::CurlClient;
using servertest::Response;
using servertest::ServerTool;
using testsupport::PatternBytes;
using testsupport::TempDir;

// Gives two files with the same content, so that one can carry a fault while the other shows
// normal service, and leaves starting the program to the tests, as each needs other options.
class UpdateServerToolFaults : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("files/a.bin", body_);
    dir_.Write("files/b.bin", body_);
  }
  std::vector<std::string> Arguments(std::vector<std::string> more) const {
    // The root goes first and the options of the test follow in their own order.
    more.insert(more.begin(), {"--root", dir_.path().string()});
    return more;
  }

  TempDir dir_;
  const std::string body_ = PatternBytes(3000);
  CurlClient client_;
};

// A request sent over a plain socket, for answers that a client library would wait out.
class RawRequest {
 public:
  // Close-on-exec keeps the socket out of programs started later, where a copy would hold the
  // connection open.
  RawRequest(uint16_t port, const std::string& target) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Connecting and sending the whole request count as one result. MSG_NOSIGNAL turns a
    // connection closed by the peer into a failed send instead of a signal that would end the test
    // program.
    sent_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  }
  ~RawRequest() { close(fd_); }
  bool sent() const { return sent_; }
  // Reads until `enough` holds for what has arrived, the peer closes, or 30 s pass.
  std::string ReadUntil(const std::function<bool(const std::string&)>& enough) {
    // The deadline is looked at between waits of up to a second, so the return may come slightly
    // later. Whatever has arrived is returned even then, and the caller has to check it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!enough(received_) && !closed_ && std::chrono::steady_clock::now() < deadline) Receive(1000);
    return received_;
  }
  // Whether nothing arrives and the connection stays open for the given time.
  bool StaysSilentFor(int milliseconds) {
    // One wait is enough: the first data or a close ends it early, and either one makes the result
    // false.
    const size_t before = received_.size();
    Receive(milliseconds);
    return !closed_ && received_.size() == before;
  }

 private:
  void Receive(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    // A time-out leaves both the text and closed_ as they were.
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char chunk[4096];
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    // Zero bytes mean that the peer closed; an error is treated the same way, which stops
    // ReadUntil.
    if (got <= 0) closed_ = true;
    else received_.append(chunk, static_cast<size_t>(got));
  }

  int fd_;
  bool sent_ = false;
  bool closed_ = false;
  std::string received_;
};

// Gives the offset of the first body byte, or npos while the blank line has not arrived: for
// "A\r\n\r\nB" the match is at 1 and the result is 5.
size_t HeadEnd(const std::string& text) {
  const size_t end = text.find("\r\n\r\n");
  return end == std::string::npos ? end : end + 4;
}

TEST_F(UpdateServerToolFaults, LogsEveryRequestWithItsRangeAndAnswer) {
  ServerTool tool(Arguments({"--log", "--no-answer", "/files/b.bin", "--status", "/files/a.bin.sig:503"}));
  ASSERT_FALSE(tool.base().empty());
  EXPECT_EQ(client_.Get(tool.base() + "/files/a.bin?skq=7").status, 200);
  EXPECT_EQ(client_.Get(tool.base() + "/files/a.bin", {"Range: bytes=1000-"}).status, 206);
  EXPECT_EQ(client_.Get(tool.base() + "/files/a.bin", {"Range: bytes=5000-"}).status, 416);
  EXPECT_EQ(client_.Get(tool.base() + "/missing").status, 404);
  EXPECT_EQ(client_.Head(tool.base() + "/files/a.bin.sig").status, 503);
  // Status 0 is what the client reports when no answer came; the log shows the same request as
  // status=none.
  EXPECT_EQ(client_.Get(tool.base() + "/files/b.bin").status, 0);
  for (const char* expected : {"GET /files/a.bin?skq=7 range=- status=200", "GET /files/a.bin range=bytes=1000- status=206",
                               "GET /files/a.bin range=bytes=5000- status=416", "GET /missing range=- status=404",
                               "HEAD /files/a.bin.sig range=- status=503", "GET /files/b.bin range=- status=none"}) {
    // Lines are compared in the order of the requests, which were sent one after another. The line
    // with the address was already taken by the constructor. A missing line shows up as "(no
    // line)" in the failure.
    EXPECT_EQ(tool.ReadLine().value_or("(no line)"), expected);
  }
  EXPECT_EQ(tool.Stop(), 0);
}

TEST_F(UpdateServerToolFaults, LogsNothingWithoutTheOption) {
  ServerTool tool(Arguments({}));
  ASSERT_FALSE(tool.base().empty());
  EXPECT_EQ(client_.Get(tool.base() + "/files/a.bin").status, 200);
  EXPECT_EQ(tool.Stop(), 0);
  // Read after Stop, when the output has ended: nullopt then means that nothing was logged, not
  // that a line is late.
  EXPECT_EQ(tool.ReadLine(), std::nullopt);
}

// Each fault option against a request for /files/a.bin; /files/b.bin is served as it is.
TEST_F(UpdateServerToolFaults, EachFaultOptionChangesTheAnswersForItsPath) {
  struct Case {
    std::vector<std::string> options;
    // Sent for both files, so a Range header also tests the one without a fault.
    std::vector<std::string> requestHeaders;
    std::function<void(const Response&)> check;
  };
  const std::string body = body_;
  const Case cases[] = {
      {{"--cut", "/files/a.bin:1000"},
       {},
       [&](const Response& r) {
         EXPECT_FALSE(r.ok);
         EXPECT_EQ(r.status, 200);
         // The head still promises 3000 bytes while 1000 arrive. That mismatch is how the client
         // notices, and it keeps the status and the bytes it got.
         EXPECT_EQ(r.Header("Content-Length"), "3000");
         EXPECT_TRUE(r.body == body.substr(0, 1000));
       }},
      {{"--cut", "/files/a.bin:100"},
       {"Range: bytes=2000-"},
       [&](const Response& r) {
         EXPECT_FALSE(r.ok);
         EXPECT_EQ(r.status, 206);
         // The cut counts bytes of the answer, not of the file: from offset 2000 on, 100 bytes are
         // sent, 2000 to 2099.
         EXPECT_TRUE(r.body == body.substr(2000, 100));
       }},
      {{"--status", "/files/a.bin:503"},
       {},
       [&](const Response& r) {
         EXPECT_EQ(r.status, 503);
         EXPECT_EQ(r.body, "503 Service Unavailable\n");
       }},
      {{"--no-answer", "/files/a.bin"},
       {},
       [&](const Response& r) {
         EXPECT_FALSE(r.ok);
         EXPECT_EQ(r.status, 0);
       }},
      {{"--no-length", "/files/a.bin"},
       {},
       [&](const Response& r) {
         EXPECT_TRUE(r.ok);
         EXPECT_EQ(r.Header("Content-Length"), "");
         // Without a length the end of the connection marks the end of the body, so it cannot be
         // kept alive and the transfer still counts as complete.
         EXPECT_EQ(r.Header("Connection"), "close");
         EXPECT_TRUE(r.body == body);
       }},
      {{"--chunked", "/files/a.bin"},
       {},
       [&](const Response& r) {
         EXPECT_TRUE(r.ok);
         EXPECT_EQ(r.Header("Transfer-Encoding"), "chunked");
         EXPECT_TRUE(r.body == body);
       }},
      {{"--ignore-range", "/files/a.bin"},
       {"Range: bytes=2000-"},
       [&](const Response& r) {
         EXPECT_EQ(r.status, 200);
         EXPECT_EQ(r.Header("Content-Range"), "");
         EXPECT_TRUE(r.body == body);
       }},
      {{"--chunked", "/files/a.bin", "--cut", "/files/a.bin:500"},  // options for one path combine
       {},
       [&](const Response& r) {
         // A chunked body has no total to compare with; the client sees the failure because the
         // closing chunk never comes.
         EXPECT_FALSE(r.ok);
         EXPECT_EQ(r.Header("Transfer-Encoding"), "chunked");
         EXPECT_TRUE(r.body == body.substr(0, 500));
       }},
  };
  for (const Case& c : cases) {
    // Reads the first two options, so a row needs at least an option and its value.
    SCOPED_TRACE(c.options.front() + " " + c.options[1]);
    ServerTool tool(Arguments(c.options));
    ASSERT_FALSE(tool.base().empty());
    c.check(client_.Get(tool.base() + "/files/a.bin", c.requestHeaders));
    const Response other = client_.Get(tool.base() + "/files/b.bin", c.requestHeaders);
    EXPECT_TRUE(other.ok);
    // Proves that the fault stays with its path: b.bin honours the range with 206 even where a.bin
    // is told to ignore it.
    EXPECT_EQ(other.status, c.requestHeaders.empty() ? 200 : 206);
    EXPECT_EQ(tool.Stop(), 0);
  }
}

TEST_F(UpdateServerToolFaults, StallsAfterTheHeadOrAfterTheCut) {
  // Shows that --stall can be repeated and that it combines with --cut for the same path.
  ServerTool tool(Arguments({"--stall", "/files/a.bin", "--stall", "/files/b.bin", "--cut", "/files/b.bin:100"}));
  ASSERT_FALSE(tool.base().empty());

  RawRequest headOnly(tool.port(), "/files/a.bin");
  ASSERT_TRUE(headOnly.sent());
  const std::string head = headOnly.ReadUntil([](const std::string& t) { return HeadEnd(t) != std::string::npos; });
  ASSERT_TRUE(head.starts_with("HTTP/1.1 200 ")) << head;
  // Nothing may follow the blank line: the text ends exactly where the body would start.
  EXPECT_EQ(head.size(), HeadEnd(head));
  EXPECT_TRUE(headOnly.StaysSilentFor(500));

  RawRequest cut(tool.port(), "/files/b.bin");
  ASSERT_TRUE(cut.sent());
  const std::string partial = cut.ReadUntil([](const std::string& t) {
    const size_t end = HeadEnd(t);
    return end != std::string::npos && t.size() >= end + 100;
  });
  ASSERT_NE(HeadEnd(partial), std::string::npos) << partial;
  // Compares everything after the head, so a 101st byte would fail as well as a missing one.
  EXPECT_TRUE(partial.substr(HeadEnd(partial)) == body_.substr(0, 100));
  EXPECT_TRUE(cut.StaysSilentFor(500));

  EXPECT_EQ(tool.Stop(), 0);  // the stalled connections do not hold the server up
}

TEST_F(UpdateServerToolFaults, PacesEveryPathOrOnlyTheOneNamed) {
  // A bare number applies to any path, a number after a path to that path; a.bin must be slowed
  // either way.
  for (const std::string& pace : {std::string("3000"), std::string("/files/a.bin:3000")}) {
    SCOPED_TRACE(pace);
    ServerTool tool(Arguments({"--pace", pace}));
    ASSERT_FALSE(tool.base().empty());
    // The steady clock is not moved by changes to the system time, which could otherwise falsify
    // the measured second.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client_.Get(tool.base() + "/files/a.bin").body == body_);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 0.95);  // 3000 bytes at 3000 per second cannot arrive sooner
    EXPECT_EQ(tool.Stop(), 0);
  }
  // With a path the others go at full speed: at 1 byte per second b.bin would outlast the client's time-out.
  ServerTool tool(Arguments({"--pace", "/files/a.bin:1"}));
  ASSERT_FALSE(tool.base().empty());
  // 3000 bytes at 1 per second would take 50 minutes, so getting the whole body shows that the
  // pace was not applied here.
  EXPECT_TRUE(client_.Get(tool.base() + "/files/b.bin").body == body_);
  EXPECT_EQ(tool.Stop(), 0);
}

}  // namespace
