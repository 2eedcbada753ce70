// The manifest request goes through the environment's proxy, as the downloads do: a user behind a
// proxy gets updates too.
#include <gtest/gtest.h>

#include "app/manifest/manifest_fetch.h"
#include "manifest_samples.h"
#include "platform/settings.h"
#include "tests/support/proxied_tls_world.h"

namespace {

using testsupport::ProxiedTlsWorld;

TEST(ManifestProxy, TheManifestIsFetchedOverHttpsThroughTheProxysTunnel) {
  ProxiedTlsWorld world;
  ASSERT_TRUE(world.ready());
  world.server.SetBody("/vesk/vesk.xml",
                       manifesttest::Encipher(manifesttest::Utf8Text("<UpdateList><upgrade><v>1.0.0.9</v></upgrade></UpdateList>"),
                                              platform::GetSetting("VESK_MANIFEST_KEY")));
  ManifestReader reader;
  ManifestTexts texts;
  std::deque<UpdateEntry> entries;
  ASSERT_TRUE(FetchManifest({ProxiedTlsWorld::Url(""), std::u16string(manifesttest::kDownloadBase)}, reader, texts, entries));
  EXPECT_EQ(texts.upgraderVersion, u"1.0.0.9");
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(world.proxy().TunnelCount(), 1);
  EXPECT_EQ(world.server.ConnectionCount(), 1);
}

// The proxy's own answer to CONNECT, body and all, is not the manifest.
TEST(ManifestProxy, ARefusedTunnelIsNoAnswer) {
  ProxiedTlsWorld world;
  ASSERT_TRUE(world.ready());
  world.server.SetBody("/vesk/vesk.xml", "manifest bytes");
  world.proxy().RefuseWith(403);
  std::string body = "left over";
  EXPECT_FALSE(RequestManifestBody(ProxiedTlsWorld::Url("/vesk/vesk.xml?a=1"), body));
  EXPECT_EQ(body, "");
  EXPECT_EQ(world.server.ConnectionCount(), 0);
}

}  // namespace
