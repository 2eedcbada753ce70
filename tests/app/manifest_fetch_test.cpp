/*
 * Runs the manifest fetch against an HTTP server on loopback and checks both the request it sends
 * and what it makes of the answer. A test puts a body at the manifest path, usually through
 * Publish, and Fetch then requests it and fills the fixture's texts and entries. The result of a
 * fetch tells only whether an answer arrived: an unusable body still counts as one and shows up as
 * empty texts and entries.
 */
#include "app/manifest/manifest_fetch.h"

#include <gtest/gtest.h>

#include <regex>

#include "manifest_samples.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "tests/support/scoped_environment.h"
#include "tools/update_server/update_server.h"

namespace {

using namespace manifesttest;

constexpr char kPath[] = "/vesk/vesk.xml";

// The data server on loopback, publishing bodies enciphered with the key the fetch uses.
class ManifestFetch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  // The mark in front is needed: deciphered text without one is dropped and the body is read as
  // received, as the last case of BodyWithoutManifestIsStillAnAnswer shows.
  static std::string Publish(std::string_view xml) {
    return Encipher(Utf8Text(xml), platform::GetSetting("VESK_MANIFEST_KEY"));
  }

  bool Fetch() {
    return FetchManifest({server_.Url(), std::u16string(kDownloadBase)}, reader_, texts_, entries_);
  }

  updateserver::UpdateServer server_;
  ManifestReader reader_;
  ManifestTexts texts_;
  std::deque<UpdateEntry> entries_;
};

TEST_F(ManifestFetch, ReadsTheServedManifest) {
  server_.SetBody(kPath, Publish("<UpdateList><history>a|b</history><upgrade><v>1.0.0.4</v><f>/vesk/upgrade.exe</f>"
                                 "</upgrade><win7><v>2.0.0.0</v><f>/vesk/setup.exe</f></win7><winxp/></UpdateList>"));
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(texts_.history, u"a|b");
  EXPECT_EQ(texts_.upgraderVersion, u"1.0.0.4");
  // The history element fills texts_ and makes no entry; the other three children make one each,
  // the empty winxp included.
  ASSERT_EQ(entries_.size(), 3u);
  // The address is kDownloadBase followed directly by the text of f, which brings its own slash.
  EXPECT_EQ(entries_[1].address, u"http://dl.example/vesk/setup.exe");
  EXPECT_EQ(entries_[2].name, u"winxp");
}

TEST_F(ManifestFetch, AsksPastCachesWithTheTickInTheQuery) {
  server_.SetBody(kPath, Publish("<UpdateList/>"));
  ASSERT_TRUE(Fetch());
  const std::vector<updateserver::HttpRequest> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const updateserver::HttpRequest& request = requests[0];
  EXPECT_EQ(request.method, "GET");
  // The pattern allows a minus sign, so a tick printed as a negative number passes too.
  EXPECT_TRUE(std::regex_match(request.target, std::regex(R"(/vesk/vesk\.xml\?a=-?[0-9]+)"))) << request.target;
  EXPECT_EQ(request.Header("Pragma"), "no-cache");
  EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(request.Header("User-Agent"), std::nullopt);
}

TEST_F(ManifestFetch, BodyWithoutManifestIsStillAnAnswer) {
  const std::string xml = "<UpdateList><upgrade><v>1.0.0.4</v></upgrade></UpdateList>";
  const std::string bodies[] = {
      Encipher(Utf8Text(xml), "not the key"),
      Publish("<Other><upgrade/></Other>"),
      Publish("<UpdateList><upgrade></UpdateList>"),
      Encipher(xml, platform::GetSetting("VESK_MANIFEST_KEY")),  // deciphers to a text without mark
  };
  for (const std::string& body : bodies) {
    server_.SetBody(kPath, body);
    EXPECT_TRUE(Fetch());
    EXPECT_TRUE(entries_.empty());
    EXPECT_TRUE(texts_.history.empty() && texts_.upgraderVersion.empty());
  }
}

TEST_F(ManifestFetch, UnencipheredUtf16WithoutMark) {
  // Deciphering these bytes yields no mark, so they are read as they arrived, as UTF-16LE.
  server_.SetBody(kPath, Utf16LeBytes(u"<UpdateList><upgrade><v>1.0.0.5</v></upgrade></UpdateList>"));
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(texts_.upgraderVersion, u"1.0.0.5");
  EXPECT_EQ(entries_.size(), 1u);
}

TEST_F(ManifestFetch, ZeroFilledTextAndTrailingBytes) {
  const std::string plain = Utf8Text("<UpdateList><pkg/></UpdateList>");
  // 34 bytes with the mark, so the last block holds 2 bytes of text and 6 zeros and the body is 40
  // long. A text of whole blocks would leave no filling to test.
  ASSERT_NE(plain.size() % 8, 0u);
  const std::string body = Publish("<UpdateList><pkg/></UpdateList>");
  ASSERT_GT(body.size(), plain.size());
  // The second body is 43 bytes; its last 3 make no whole block and must not disturb the text.
  for (const std::string& served : {body, body + "\x7F\x01\x02"}) {
    server_.SetBody(kPath, served);
    // Emptied so that the count below can come only from this round's fetch.
    entries_.clear();
    ASSERT_TRUE(Fetch());
    ASSERT_EQ(entries_.size(), 1u);
    EXPECT_EQ(entries_[0].name, u"pkg");
  }
}

TEST_F(ManifestFetch, CommentUnderTheRootIsAnEntry) {
  server_.SetBody(kPath, Publish("<UpdateList><upgrade/><!-- mirrors below --><pkg/></UpdateList>"));
  ASSERT_TRUE(Fetch());
  ASSERT_EQ(entries_.size(), 3u);
  EXPECT_EQ(entries_[1].name, u"#comment");
  EXPECT_TRUE(entries_[1].address.empty() && entries_[1].version.empty());
  EXPECT_TRUE(entries_[1].cfFlag);
}

// A manifest that ends exactly at the limit, followed by more text: read whole, the text would hold
// two document elements and no manifest.
TEST_F(ManifestFetch, ReadsNoMoreThanTheLimit) {
  const std::string head = Utf8Text("<UpdateList><pkg/>");
  const std::string tail = "</UpdateList>";
  // head is 21 bytes and tail 13, so limit minus 34 spaces make the closing tag end exactly at the
  // limit. The limit has to be a multiple of 8: otherwise the cut would leave an incomplete last
  // block, which is read as zeros, and the end of the tag would be lost.
  const std::string plain = head + std::string(kManifestBodyLimit - head.size() - tail.size(), ' ') + tail + "<more/>";
  server_.SetBody(kPath, Encipher(plain, platform::GetSetting("VESK_MANIFEST_KEY")));
  ASSERT_TRUE(Fetch());
  ASSERT_EQ(entries_.size(), 1u);

  std::string body;
  const std::string big(kManifestBodyLimit + 300000, 'x');
  server_.SetBody("/big", big);
  // RequestManifestBody hands over raw bytes, so nothing is enciphered here; reaching the limit
  // shortens the body but is no failure.
  ASSERT_TRUE(RequestManifestBody(server_.Url("/big"), body));
  EXPECT_EQ(body.size(), kManifestBodyLimit);
}

TEST_F(ManifestFetch, ManifestCompleteOnlyBeyondTheLimitYieldsNothing) {
  const std::string head = Utf8Text("<UpdateList><pkg/>");
  const std::string plain = head + std::string(kManifestBodyLimit, ' ') + "</UpdateList>";
  server_.SetBody(kPath, Encipher(plain, platform::GetSetting("VESK_MANIFEST_KEY")));
  // The part received holds a root that is never closed, so it parses to nothing, yet it was an
  // answer.
  EXPECT_TRUE(Fetch());
  EXPECT_TRUE(entries_.empty());
}

TEST_F(ManifestFetch, EmptyBodyIsNoAnswer) {
  server_.SetBody(kPath, "");
  EXPECT_FALSE(Fetch());
  EXPECT_TRUE(entries_.empty());
  // An empty answer is not asked for again.
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(ManifestFetch, FollowsRedirects) {
  server_.SetBody("/moved.bin", Publish("<UpdateList><pkg/></UpdateList>"));
  server_.AddRedirect(kPath, server_.Url("/moved.bin"));
  ASSERT_TRUE(Fetch());
  EXPECT_EQ(entries_.size(), 1u);
}

TEST_F(ManifestFetch, NoServer) {
  const std::string address = server_.Url();
  server_.Stop();
  EXPECT_FALSE(FetchManifest({address, std::u16string(kDownloadBase)}, reader_, texts_, entries_));
  EXPECT_FALSE(FetchManifest({"http://127.0.0.1:0", std::u16string(kDownloadBase)}, reader_, texts_, entries_));
  EXPECT_FALSE(FetchManifest({"", std::u16string(kDownloadBase)}, reader_, texts_, entries_));
  EXPECT_TRUE(entries_.empty());
}

TEST_F(ManifestFetch, ServersComeFromTheSettings) {
  server_.SetBody(kPath, Publish("<UpdateList><pkg><f>/p/setup.exe</f></pkg></UpdateList>"));
  bool fetched = false;
  {
    // Both overrides end with this block; fetched carries the result past it.
    const testsupport::ScopedEnvironmentVariable dataServer("VESK_DATA_SERVER", server_.Url());
    const testsupport::ScopedEnvironmentVariable downloadServer("VESK_DOWNLOAD_SERVER", "http://files.example");
    ASSERT_TRUE(dataServer.ok() && downloadServer.ok());
    fetched = FetchManifest(ManifestServers::FromSettings(), reader_, texts_, entries_);
  }
  ASSERT_TRUE(fetched);
  ASSERT_EQ(entries_.size(), 1u);
  EXPECT_EQ(entries_[0].address, u"http://files.example/p/setup.exe");
}

}  // namespace
