/*
 * Drives UpdateServer through a real HTTP client and checks what arrives under each kind of Fault.
 * A test sets a Fault on a path, requests that path, and compares status, ok and body with the
 * bytes of body_. The server counts its answers per path, and from, every and times choose answers
 * by that count, so the order and number of requests within a test matter.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "curl_client.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using servertest::CurlClient;
using servertest::Response;
using testsupport::PatternBytes;
using updateserver::Fault;
using updateserver::UpdateServer;

// GoogleTest builds a new fixture for each test, so the server's answer count and the client's
// connection start afresh each time.
class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetBody("/file.bin", body_);
    ASSERT_TRUE(server_.Start());
  }

  const std::string body_ = PatternBytes(100000);
  UpdateServer server_;
  CurlClient client_;
};

TEST_F(FaultInjectionTest, AnswersWithAnyStatus) {
  for (int status : {404, 500, 503, 302, 299}) {
    SCOPED_TRACE(status);
    Fault fault;
    fault.status = status;
    server_.SetFault("/file.bin", fault);
    const Response r = client_.Get(server_.Url("/file.bin"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, status);
    // The replaced status must not bring the file along: the first 100 bytes of the body must not
    // appear anywhere in the answer.
    EXPECT_EQ(r.body.find(body_.substr(0, 100)), std::string::npos);
  }
  // A fault also works on a path that has no body set.
  Fault failing;
  failing.status = 500;
  server_.SetFault("/missing", failing);
  EXPECT_EQ(client_.Get(server_.Url("/missing")).status, 500);
  // A default Fault takes the earlier one off the path.
  server_.SetFault("/file.bin", Fault{});
  EXPECT_TRUE(client_.Get(server_.Url("/file.bin")).body == body_);
}

// Which of six consecutive answers arrive cut, for each way of choosing them.
TEST_F(FaultInjectionTest, CutsTheChosenAnswersAfterTheGivenBytes) {
  // The chosen answers are from, from + every, from + 2 * every and so on, at most times of them,
  // where 0 sets no limit. So {2, 2, 0} cuts answers 2, 4 and 6, and {2, 1, 2} cuts 2 and 3.
  struct Case {
    int from;
    int every;
    int times;
    std::vector<bool> cut;
  };
  const Case cases[] = {
      {1, 1, 1, {true, false, false, false, false, false}},
      {2, 1, 1, {false, true, false, false, false, false}},
      {2, 2, 0, {false, true, false, true, false, true}},
      {3, 3, 0, {false, false, true, false, false, true}},
      {2, 1, 2, {false, true, true, false, false, false}},
      {1, 1, 0, {true, true, true, true, true, true}},
  };
  int answered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "/" << c.every << "/" << c.times);
    Fault fault;
    fault.cutAfter = 1234;
    // The second case starts after 6 answers, so its from is 6 + 2 = 8, which is its own second
    // request.
    fault.from = answered + c.from;  // the count goes on from earlier cases
    fault.every = c.every;
    fault.times = c.times;
    server_.SetFault("/file.bin", fault);
    for (bool cut : c.cut) {
      const Response r = client_.Get(server_.Url("/file.bin"));
      ++answered;
      EXPECT_EQ(r.ok, !cut);
      EXPECT_EQ(r.body.size(), cut ? 1234u : body_.size());
      EXPECT_TRUE(r.body == body_.substr(0, r.body.size()));
    }
  }
  EXPECT_EQ(server_.AnswerCount("/file.bin"), answered);
}

TEST_F(FaultInjectionTest, ClosesWithoutAnsweringAndFailsFromAGivenAnswer) {
  Fault fault;
  fault.noAnswer = true;
  fault.times = 1;
  server_.SetFault("/file.bin", fault);
  const Response dropped = client_.Get(server_.Url("/file.bin"));
  EXPECT_FALSE(dropped.ok);
  EXPECT_EQ(dropped.status, 0);
  EXPECT_TRUE(client_.Get(server_.Url("/file.bin")).body == body_);

  Fault failing;
  failing.status = 404;
  // The dropped answer counts too: it was the first and the whole body the second, so the next
  // request is answer 3 and still gets 200, and answers 4 and 5 get 404.
  failing.from = 4;
  server_.SetFault("/file.bin", failing);
  EXPECT_EQ(client_.Get(server_.Url("/file.bin")).status, 200);
  EXPECT_EQ(client_.Get(server_.Url("/file.bin")).status, 404);
  EXPECT_EQ(client_.Get(server_.Url("/file.bin")).status, 404);
}

TEST_F(FaultInjectionTest, CutsARangedBodyAfterItsOwnBytes) {
  Fault fault;
  fault.cutAfter = 100;
  server_.SetFault("/file.bin", fault);
  const Response r = client_.Get(server_.Url("/file.bin"), {"Range: bytes=5000-"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 206);
  // The cut counts from the start of the range, not of the file: bytes 5000 to 5099 arrive.
  EXPECT_TRUE(r.body == body_.substr(5000, 100));
}

TEST_F(FaultInjectionTest, SendsBodiesWithoutLengthEndedByClosing) {
  Fault fault;
  fault.noContentLength = true;
  server_.SetFault("/file.bin", fault);
  const Response r = client_.Get(server_.Url("/file.bin"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.Header("Content-Length"), "");
  EXPECT_EQ(r.Header("Connection"), "close");
  EXPECT_TRUE(r.body == body_);
  // The previous body ended by closing the connection, so this request has to open a new one.
  EXPECT_EQ(client_.Get(server_.Url("/file.bin")).newConnections, 1);

  fault.cutAfter = 500;  // and cut: the client cannot tell
  server_.SetFault("/file.bin", fault);
  const Response cut = client_.Get(server_.Url("/file.bin"));
  EXPECT_EQ(cut.body.size(), 500u);
}

TEST_F(FaultInjectionTest, SendsChunkedBodiesWholeOrWithoutTheirLastChunk) {
  Fault fault;
  fault.chunked = true;
  server_.SetFault("/file.bin", fault);
  const Response r = client_.Get(server_.Url("/file.bin"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.Header("Transfer-Encoding"), "chunked");
  EXPECT_EQ(r.Header("Content-Length"), "");
  EXPECT_TRUE(r.body == body_);
  const Response ranged = client_.Get(server_.Url("/file.bin"), {"Range: bytes=99000-"});
  EXPECT_TRUE(ranged.ok);
  EXPECT_EQ(ranged.status, 206);
  EXPECT_TRUE(ranged.body == body_.substr(99000));
  EXPECT_EQ(client_.Get(server_.Url("/file.bin")).newConnections, 0);  // the connection stays open

  fault.cutAfter = 500;  // the client sees that the last chunk is missing
  // The fault is still chunked here, so the cut is checked together with a limited rate.
  fault.bytesPerSecond = 400000;
  server_.SetFault("/file.bin", fault);
  const Response cut = client_.Get(server_.Url("/file.bin"));
  EXPECT_FALSE(cut.ok);
  EXPECT_TRUE(cut.body == body_.substr(0, 500));
}

TEST_F(FaultInjectionTest, AnswersRangeRequestsWithTheWholeBody) {
  Fault fault;
  fault.ignoreRange = true;
  server_.SetFault("/file.bin", fault);
  const Response r = client_.Get(server_.Url("/file.bin"), {"Range: bytes=500-"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("Content-Range"), "");
  EXPECT_TRUE(r.body == body_);
}

TEST_F(FaultInjectionTest, AddsAndReplacesAnswerHeaders) {
  Fault fault;
  // The announced 10 bytes contradict the 100000 of the body, which shows that given headers win
  // over the server's own.
  fault.headers = {{"content-type", "text/html"}, {"X-Extra", "1"}, {"Content-Length", "10"}};
  server_.SetFault("/file.bin", fault);
  const Response r = client_.Get(server_.Url("/file.bin"));
  EXPECT_EQ(r.Header("Content-Type"), "text/html");
  EXPECT_EQ(r.Header("X-Extra"), "1");
  EXPECT_EQ(r.Header("Content-Length"), "10");
  EXPECT_TRUE(r.body == body_.substr(0, 10));  // the client believes the announced length
}

TEST_F(FaultInjectionTest, TricklesAtTheGivenRate) {
  Fault fault;
  fault.bytesPerSecond = 200000;
  server_.SetFault("/file.bin", fault);
  const auto start = std::chrono::steady_clock::now();
  const Response r = client_.Get(server_.Url("/file.bin"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(r.body == body_);
  // The full time is 100000 / 200000 = 0.5 s, and the bound leaves 0.05 s of slack. There is no
  // upper bound, so a slow machine does not fail the test.
  EXPECT_GE(seconds, 0.45);  // 100000 bytes at 200000 per second cannot arrive sooner
}

}  // namespace
