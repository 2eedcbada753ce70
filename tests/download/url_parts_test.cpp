/*
 * Checks that CrackUrl splits http and https addresses into their parts and refuses other schemes,
 * missing hosts, bad ports and overlong parts, and that AddQueryParameter extends an address with
 * or without a query.
 */
#include "download/url_parts.h"

#include <gtest/gtest.h>

#include "platform/strings.h"

namespace {

using httpsession::AddQueryParameter;
using httpsession::CrackUrl;
using httpsession::ICU_DECODE;
using httpsession::UrlParts;

// One address and its expected parts; extra keeps its leading ? or #, and host comes without the
// brackets of an IPv6 address.
struct SplitCase {
  const char16_t* url;
  uint32_t flags;
  const char16_t* host;
  uint16_t port;
  const char16_t* path;
  const char16_t* extra;
};

TEST(UrlParts, SplitsHttpAddresses) {
  // Without a port the scheme decides: 80 or 443. Escapes stay as written unless ICU_DECODE is
  // given; then %E5%8D%87, three UTF-8 bytes, becomes the single unit U+5347, while the malformed
  // %zz is kept.
  const SplitCase cases[] = {
      {u"http://dl.example.com/vesk/setup.exe?skq=5", 0, u"dl.example.com", 80, u"/vesk/setup.exe", u"?skq=5"},
      {u"https://dl.example.com:8443/a#part", 0, u"dl.example.com", 8443, u"/a", u"#part"},
      {u"HTTPS://h/x", 0, u"h", 443, u"/x", u""},
      {u"http://h", 0, u"h", 80, u"", u""},
      {u"http://h?q", 0, u"h", 80, u"", u"?q"},
      {u"http://[::1]:8080/x", 0, u"::1", 8080, u"/x", u""},
      {u"http://h/a%20b?q=%41", 0, u"h", 80, u"/a%20b", u"?q=%41"},
      {u"http://h/a%20b?q=%41", ICU_DECODE, u"h", 80, u"/a b", u"?q=A"},
      {u"http://h/%E5%8D%87%zz", ICU_DECODE, u"h", 80, u"/\u5347%zz", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.url));
    UrlParts parts;
    ASSERT_TRUE(CrackUrl(c.url, c.flags, &parts));
    EXPECT_EQ(parts.hostName, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.urlPath, c.path);
    EXPECT_EQ(parts.extraInfo, c.extra);
  }
}

TEST(UrlParts, SplitsUserAndPassword) {
  UrlParts parts;
  ASSERT_TRUE(CrackUrl(u"http://me:secret@h:81/p", 0, &parts));
  EXPECT_EQ(parts.scheme, u"http");
  EXPECT_EQ(parts.userName, u"me");
  EXPECT_EQ(parts.password, u"secret");
  EXPECT_EQ(parts.hostName, u"h");
  EXPECT_EQ(parts.port, 81);
}

TEST(UrlParts, RefusesWhatIsNoHttpAddress) {
  // A part may hold 511 units. As a host this is 512, one too many; as a path or query the leading
  // / or ? makes it 513.
  const std::u16string longPart(512, u'a');
  for (const std::u16string& url :
       {std::u16string(u"ftp://h/x"), std::u16string(u"h/x"), std::u16string(u"http:///x"), std::u16string(u"http://h:0/"),
        std::u16string(u"http://h:70000/"), std::u16string(u"http://h:8a/"), std::u16string(u"http://[::1/"),
        std::u16string(u""), u"http://h/" + longPart, u"http://" + longPart + u"/", u"http://h/?" + longPart}) {
    SCOPED_TRACE(url.size());
    UrlParts parts;
    EXPECT_FALSE(CrackUrl(url, 0, &parts));
  }
  UrlParts parts;
  EXPECT_TRUE(CrackUrl(u"http://h/" + std::u16string(510, u'a'), 0, &parts));  // 511 units fit
}

// The separator depends on what is there: ? without a query, & after one, none where the query
// already ends in ? or &. A ? behind the # belongs to the fragment and does not count.
TEST(UrlParts, AddsAQueryParameterOnceAndInFrontOfAFragment) {
  const struct {
    const char16_t* url;
    const char16_t* added;
  } cases[] = {
      {u"http://h/x.exe", u"http://h/x.exe?77"},
      {u"http://h/x.exe?Expires=9&Signature=abc", u"http://h/x.exe?Expires=9&Signature=abc&77"},
      {u"http://h/x.exe?", u"http://h/x.exe?77"},
      {u"http://h/x.exe?a=1&", u"http://h/x.exe?a=1&77"},
      {u"http://h/x.exe#part", u"http://h/x.exe?77#part"},
      {u"http://h/x.exe?a=1#part?b", u"http://h/x.exe?a=1&77#part?b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.url));
    EXPECT_EQ(AddQueryParameter(c.url, u"77"), c.added);
  }
}

}  // namespace
