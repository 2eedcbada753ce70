#include <gtest/gtest.h>

#include "app/manifest/manifest_fetch.h"
#include "tools/update_server/update_server.h"

namespace {

// Answers ping-pong between two paths for ever: the request has to give up, not the test.
TEST(ManifestRequest, ARedirectLoopEnds) {
  updateserver::UpdateServer server;
  ASSERT_TRUE(server.Start());
  server.AddRedirect("/vesk/vesk.xml", "/loop");
  server.AddRedirect("/loop", "/vesk/vesk.xml");
  std::string body;
  RequestManifestBody(server.Url("/vesk/vesk.xml?a=1"), body);
  EXPECT_LE(server.Requests().size(), 12u);
}

TEST(ManifestRequest, AFewRedirectsAreFollowed) {
  updateserver::UpdateServer server;
  ASSERT_TRUE(server.Start());
  server.AddRedirect("/vesk/vesk.xml", "/a");
  server.AddRedirect("/a", "/b");
  server.SetBody("/b", "manifest bytes");
  std::string body;
  EXPECT_TRUE(RequestManifestBody(server.Url("/vesk/vesk.xml?a=1"), body));
  EXPECT_EQ(body, "manifest bytes");
}

}  // namespace
