/*
 * Calls CheckUrl against a local update server, and against addresses where no such server
 * answers, and pins down its result, the size it stores and the status code it stores. The fixture
 * serves a 50000-byte file at /setup.exe; a test changes the answer with a body, a fault or a
 * redirect before it calls Check. The mark 777 left in the status tells a refusal for other
 * reasons from a refusal by status code, which overwrites it.
 */
#include "download/check_url.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using httpsession::CheckUrl;
using testsupport::PatternBytes;
using updateserver::Fault;
using updateserver::UpdateServer;

class CheckUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetBody("/setup.exe", PatternBytes(50000));
    ASSERT_TRUE(server_.Start());
  }

  // CheckUrl with total and status starting from marks that show whether they were touched.
  int Check(const std::string& path, uint64_t* total, uint32_t* status) {
    *total = 111;
    *status = 777;
    return CheckUrl(platform::Utf8ToUtf16(server_.Url(path)), total, status, 10000);
  }

  UpdateServer server_;
  uint64_t total_ = 0;
  uint32_t status_ = 0;
};

// The query reaches the server unchanged, and no Range header is sent. The status mark stays on
// success, and both output pointers may be null.
TEST_F(CheckUrlTest, AcceptsAFileAndGivesItsSize) {
  EXPECT_EQ(Check("/setup.exe?skq=42", &total_, &status_), 1);
  EXPECT_EQ(total_, 50000u);
  EXPECT_EQ(status_, 777u);
  EXPECT_EQ(server_.Requests().back().target, "/setup.exe?skq=42");
  EXPECT_FALSE(server_.Requests().back().Header("Range").has_value());
  EXPECT_EQ(CheckUrl(platform::Utf8ToUtf16(server_.Url("/setup.exe")), nullptr, nullptr, 10000), 1);
}

// 301 and 307 are not followed but reported like errors, and 204 is refused although it is a
// success code. The size keeps its mark of 111 in each case.
TEST_F(CheckUrlTest, StoresUnexpectedStatusCodes) {
  for (int code : {404, 500, 301, 307, 204}) {
    SCOPED_TRACE(code);
    Fault fault;
    fault.status = code;
    server_.SetFault("/setup.exe", fault);
    EXPECT_EQ(Check("/setup.exe", &total_, &status_), 0);
    EXPECT_EQ(status_, static_cast<uint32_t>(code));
    EXPECT_EQ(total_, 111u);
  }
}

TEST_F(CheckUrlTest, FollowsFoundRedirectsUpToTen) {
  server_.AddRedirect("/latest", "/setup.exe");
  EXPECT_EQ(Check("/latest", &total_, &status_), 1);
  EXPECT_EQ(total_, 50000u);

  // The chain runs /r0, /r1 and so on to /r10, then /setup.exe. From /r1 that is ten redirects and
  // the file is reached. From /r0 the eleventh request, for /r10, is answered with one redirect
  // too many, so the check stops there with 302 and never asks for /setup.exe.
  for (int i = 0; i < 10; ++i) server_.AddRedirect("/r" + std::to_string(i), "/r" + std::to_string(i + 1));
  server_.AddRedirect("/r10", "/setup.exe");
  EXPECT_EQ(Check("/r1", &total_, &status_), 1);  // ten redirects
  server_.ClearRequests();
  EXPECT_EQ(Check("/r0", &total_, &status_), 0);  // eleven
  EXPECT_EQ(status_, 302u);
  EXPECT_EQ(server_.Requests().size(), 11u);

  server_.AddRedirect("/loop", "/loop");
  EXPECT_EQ(Check("/loop", &total_, &status_), 0);
  EXPECT_EQ(status_, 302u);
}

// Each body is served as text/html, yet some are accepted, so the content decides and not the
// declared type. A refused page leaves the status mark alone.
TEST_F(CheckUrlTest, RefusesWebPagesByTheirFirstBlock) {
  struct Case {
    std::string body;
    int result;
  };
  const std::string filler(3000, 'x');
  const Case cases[] = {
      {"<html><body>Not found</body></html>", 0},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\">", 0},
      {"<!doctype html public \"-//W3C//DTD HTML 4.01//EN\">", 0},
      {"<!DOCTYPE html>\n<head><title>x</title></head>", 1},  // no marker
      {"<HTML><BODY>", 1},                                     // the markers match with case
      {filler + "<html>", 1},                                  // beyond the first block
      {std::string("MZ\0\0<html>", 10), 1},                    // after a zero byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    server_.SetBody("/page", c.body, "text/html");
    EXPECT_EQ(Check("/page", &total_, &status_), c.result);
    EXPECT_EQ(status_, 777u);
  }
}

// An absent length is accepted and gives size 0, while a stated length of zero is refused. Of the
// malformed values, the second is a number, but one above 18446744073709551615, the largest that
// 64 bits hold.
TEST_F(CheckUrlTest, HandlesMissingEmptyAndMalformedLengths) {
  Fault noLength;
  noLength.noContentLength = true;
  server_.SetFault("/setup.exe", noLength);
  EXPECT_EQ(Check("/setup.exe", &total_, &status_), 1);
  EXPECT_EQ(total_, 0u);

  server_.SetBody("/empty", "");
  EXPECT_EQ(Check("/empty", &total_, &status_), 0);
  EXPECT_EQ(status_, 777u);

  for (const char* length : {"abc", "99999999999999999999999"}) {
    SCOPED_TRACE(length);
    Fault malformed;
    malformed.headers = {{"Content-Length", length}};
    server_.SetFault("/setup.exe", malformed);
    EXPECT_EQ(Check("/setup.exe", &total_, &status_), 0);
    EXPECT_EQ(status_, 777u);
  }
}

// Starting and stopping a server yields a port where nothing listens any more. The marks are set
// by hand here because Check can only build addresses of server_.
TEST_F(CheckUrlTest, FailsWithoutStatusForUnreachableOrBadAddresses) {
  UpdateServer closed;
  ASSERT_TRUE(closed.Start());
  const std::string gone = closed.Url("/setup.exe");
  closed.Stop();
  for (const std::string& url : {gone, std::string("ftp://127.0.0.1/x"), std::string("not an address")}) {
    SCOPED_TRACE(url);
    total_ = 111;
    status_ = 777;
    EXPECT_EQ(CheckUrl(platform::Utf8ToUtf16(url), &total_, &status_, 10000), 0);
    EXPECT_EQ(status_, 777u);
  }
}

// The server speaks plain HTTP, so a result of 1 shows that the port, not the scheme, selects TLS.
// The next test shows the reverse, with http on port 443.
TEST_F(CheckUrlTest, SecureSchemeOnAnotherPortIsRequestedPlain) {
  const std::string url = "https://127.0.0.1:" + std::to_string(server_.Port()) + "/setup.exe";
  EXPECT_EQ(CheckUrl(platform::Utf8ToUtf16(url), &total_, &status_, 10000), 1);
}

TEST_F(CheckUrlTest, PortFourFourThreeIsRequestedSecure) {
  UpdateServer onTls;
  onTls.SetBody("/setup.exe", "MZ");
  if (!onTls.Start(443)) GTEST_SKIP() << "port 443 is not available here";
  EXPECT_EQ(CheckUrl(u"http://127.0.0.1:443/setup.exe", &total_, &status_, 10000), 0);
  EXPECT_TRUE(onTls.Requests().empty());  // the plain server never saw a request it could read
}

}  // namespace
