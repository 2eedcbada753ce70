/*
 * Drives three pure text helpers through tables of input and expected output: resolving a
 * reference against a base address, turning an object name into a request target, and reading a
 * declared length. The tests share no state and open no connection, so a new case is simply a new
 * row. All rows of a table fail at the same source line, so a trace is set per row to tell which
 * one it was.
 */
#include "platform/portable/http_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/strings.h"

namespace {

using platform::RequestTarget;
using platform::ResolveReference;
using platform::Utf16ToUtf8;

// Every example of RFC 3986, section 5.4, against its base "http://a/b/c/d;p?q".
TEST(HttpAddress, ResolvesReferencesAsTheUriStandardDoes) {
  const struct {
    const char16_t* reference;
    const char16_t* resolved;
  } cases[] = {
      {u"g:h", u"g:h"},
      {u"g", u"http://a/b/c/g"},
      {u"./g", u"http://a/b/c/g"},
      {u"g/", u"http://a/b/c/g/"},
      {u"/g", u"http://a/g"},
      {u"//g", u"http://g"},
      {u"?y", u"http://a/b/c/d;p?y"},
      {u"g?y", u"http://a/b/c/g?y"},
      {u"#s", u"http://a/b/c/d;p?q#s"},
      {u"g#s", u"http://a/b/c/g#s"},
      {u"g?y#s", u"http://a/b/c/g?y#s"},
      {u";x", u"http://a/b/c/;x"},
      {u"g;x", u"http://a/b/c/g;x"},
      {u"g;x?y#s", u"http://a/b/c/g;x?y#s"},
      {u"", u"http://a/b/c/d;p?q"},
      {u".", u"http://a/b/c/"},
      {u"./", u"http://a/b/c/"},
      {u"..", u"http://a/b/"},
      {u"../", u"http://a/b/"},
      {u"../g", u"http://a/b/g"},
      {u"../..", u"http://a/"},
      {u"../../", u"http://a/"},
      {u"../../g", u"http://a/g"},
      {u"../../../g", u"http://a/g"},
      {u"../../../../g", u"http://a/g"},
      {u"/./g", u"http://a/g"},
      {u"/../g", u"http://a/g"},
      {u"g.", u"http://a/b/c/g."},
      {u".g", u"http://a/b/c/.g"},
      {u"g..", u"http://a/b/c/g.."},
      {u"..g", u"http://a/b/c/..g"},
      {u"./../g", u"http://a/b/g"},
      {u"./g/.", u"http://a/b/c/g/"},
      {u"g/./h", u"http://a/b/c/g/h"},
      {u"g/../h", u"http://a/b/c/h"},
      {u"g;x=1/./y", u"http://a/b/c/g;x=1/y"},
      {u"g;x=1/../y", u"http://a/b/c/y"},
      {u"g?y/./x", u"http://a/b/c/g?y/./x"},
      {u"g?y/../x", u"http://a/b/c/g?y/../x"},
      {u"g#s/./x", u"http://a/b/c/g#s/./x"},
      {u"g#s/../x", u"http://a/b/c/g#s/../x"},
      {u"http:g", u"http:g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.reference));
    EXPECT_EQ(ResolveReference(u"http://a/b/c/d;p?q", c.reference), c.resolved);
  }
}

TEST(HttpAddress, ResolvesWhatServersSendAgainstARequestAddress) {
  // A base without a path still gets a "/" before "pkg.exe", and "//mirror:81/p" takes only the
  // scheme from its base. Letter case and characters outside ASCII come back unchanged, because
  // escaping is left to RequestTarget.
  const struct {
    const char16_t* base;
    const char16_t* reference;
    const char16_t* resolved;
  } cases[] = {
      {u"http://127.0.0.1:8080/moved", u"/file.bin?skq=1", u"http://127.0.0.1:8080/file.bin?skq=1"},
      {u"http://127.0.0.1:8080/r/a?z=1", u"../b/c?x=1", u"http://127.0.0.1:8080/b/c?x=1"},
      {u"http://127.0.0.1:8080", u"pkg.exe", u"http://127.0.0.1:8080/pkg.exe"},
      {u"https://host/x", u"//mirror:81/p", u"https://mirror:81/p"},
      {u"https://host/x", u"HTTP://Other/Pkg.exe", u"HTTP://Other/Pkg.exe"},
      {u"http://host/a/\u5347\u7ea7", u"\u5305.exe", u"http://host/a/\u5305.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.reference));
    EXPECT_EQ(ResolveReference(c.base, c.reference), c.resolved);
  }
}

TEST(HttpAddress, EscapesWhatMayNotStandOnTheRequestLine) {
  // Escaping works on UTF-8 bytes: U+00FC is C3 BC there and becomes "%C3%BC". An existing "%41"
  // has to pass through, since escaping its "%" again would give "%2541", another address. A
  // missing leading "/" is added, even for an empty object.
  const struct {
    const char16_t* object;
    const char* target;
  } cases[] = {
      {u"", "/"},
      {u"file.bin", "/file.bin"},
      {u"/a b/\u00fc?x=%41&y=\"<>\"", "/a%20b/%C3%BC?x=%41&y=%22%3C%3E%22"},
      {u"/\\^`{|}\x7f\t", "/%5C%5E%60%7B%7C%7D%7F%09"},
      {u"/plain/path.exe?skq=1&a=~!$'()*+,;=:@", "/plain/path.exe?skq=1&a=~!$'()*+,;=:@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(RequestTarget(c.object), c.target);
  }
}

TEST(HttpAddress, ReadsOnlyLengthsThatAreWholeNumbers) {
  // No value is distinct from a length of 0. Spaces may surround the digits but not split them.
  // The largest 64-bit value is accepted and the next one refused, where plain arithmetic would
  // wrap to 0.
  const struct {
    const char16_t* text;
    std::optional<uint64_t> length;
  } cases[] = {
      {u"0", 0},
      {u"3145733", 3145733},
      {u" 42 ", 42},
      {u"18446744073709551615", UINT64_MAX},
      {u"18446744073709551616", std::nullopt},
      {u"", std::nullopt},
      {u"  ", std::nullopt},
      {u"12abc", std::nullopt},
      {u"-1", std::nullopt},
      {u"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    EXPECT_EQ(platform::ParseDeclaredLength(c.text), c.length);
  }
}

}  // namespace
