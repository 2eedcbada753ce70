/*
 * Covers the conversions between UTF-8 and UTF-16 and the tests on single characters. Malformed
 * input still converts, with U+FFFD in place of the broken part. Case rules touch ASCII letters
 * only, while the alphanumeric test covers letters and digits of other scripts.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(Strings, RoundTripsAllPlanes) {
  const std::u16string text = u"a\u00e9\u7ef4\u65af\u514b\U0001F600z";
  const std::string utf8 = platform::Utf16ToUtf8(text);
  // U+1F600 is two units in UTF-16 but must become one four-byte sequence, not two of three bytes.
  EXPECT_EQ(utf8, "a\xC3\xA9\xE7\xBB\xB4\xE6\x96\xAF\xE5\x85\x8B\xF0\x9F\x98\x80z");
  EXPECT_EQ(platform::Utf8ToUtf16(utf8), text);
}

TEST(Strings, MalformedInputBecomesReplacementCharacters) {
  // Each broken sequence yields a single U+FFFD, however many bytes it has: ED A0 80 gives one,
  // not three. The literal before "b" is split because b would otherwise be read as another hex
  // digit.
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                // truncated sequence at the end
      {"\xE7\xBB" "b", u"\uFFFDb"},          // truncated sequence before ASCII
      {"\xC0\xAF", u"\uFFFD"},              // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD"},          // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},      // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToUtf16(c.in), c.out) << c.in;
  // The unit after a lone high surrogate is kept, not swallowed as its missing half.
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Strings, AsciiCaseRulesLeaveOtherLettersAlone) {
  EXPECT_EQ(platform::ToLowerAscii(u"UpGrade-\u00C9"), u"upgrade-\u00C9");
  EXPECT_TRUE(platform::EqualsIgnoreCaseAscii(u"History", u"hISTORY"));
  EXPECT_FALSE(platform::EqualsIgnoreCaseAscii(u"\u00C9", u"\u00E9"));
  EXPECT_FALSE(platform::EqualsIgnoreCaseAscii(u"abc", u"abcd"));
}

TEST(Strings, AlphanumericUnitsAreUnicodeLettersAndDigits) {
  struct Case {
    char16_t unit;
    bool alphanumeric;
  } cases[] = {
      {u'a', true},       {u'Z', true},       {u'7', true},  {u'\u00E9', true},           {u'\u4E2D', true},
      {u'\u0663', true},  // Arabic-Indic digit three
      {u' ', false},      {u'_', false},      {u'-', false}, {u'\u3000', false},          // ideographic space
      {u'\u00A0', false}, {u'\0', false},     {char16_t{0xD800}, false}, {char16_t{0xDC00}, false},  // surrogates
  };
  for (const Case& c : cases) {
    // The unit is converted to int so that the message shows its number.
    EXPECT_EQ(platform::IsAlphanumericUnit(c.unit), c.alphanumeric) << "U+" << std::hex << int{c.unit};
  }
}

}  // namespace
