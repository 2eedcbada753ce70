// The value forms of skin attributes: number lists, colours, booleans and keyword lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/ui_controls/harness.h"
#include "ui/core/attribute_values.h"

namespace {

using namespace norui;

TEST(AttributeValues, RectanglesReadOneNumberAfterAnother) {
  struct Case {
    const char16_t* text;
    platform::RECT expected;
  };
  const Case cases[] = {
      {u"10,20,110,70", {10, 20, 110, 70}},
      {u"5", {5, 0, 0, 0}},                       // the missing numbers, past the end, are 0
      {u" 1, 2,\t3,  4", {1, 2, 3, 4}},           // blanks before a number are skipped
      {u"1;2x3 4", {1, 2, 3, 4}},                 // any single separator works
      {u"-20,2,-4,18", {-20, 2, -4, 18}},
      {u"1,,3,4", {1, 0, 3, 4}},                  // an empty place reads 0, the next starts after it
      {u"1,,,3", {1, 0, 0, 3}},
      {u"a,b,c,d", {0, 0, 0, 0}},
      {u"12px,7", {12, 0, 0, 7}},                 // "p" separates, "x" and "," read as nothing
      {u"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRect(c.text), c.expected) << platform::Utf16ToUtf8(c.text) << " -> " << ctltest::Text(ParseRect(c.text));
  }
  EXPECT_EQ(ParseSize(u"500,408"), (platform::SIZE{500, 408}));
  EXPECT_EQ(ParseSize(u"7"), (platform::SIZE{7, 0}));
}

TEST(AttributeValues, ColoursWithAndWithoutHashAndLeadingBlanks) {
  struct Case {
    const char16_t* text;
    uint32_t lenient;
    uint32_t strict;
  };
  const Case cases[] = {
      {u"#ffffffff", 0xFFFFFFFF, 0xFFFFFFFF},
      {u"fff7f7f7", 0xFFF7F7F7, 0xFFF7F7F7},
      {u"  #FF102030", 0xFF102030, 0},  // the strict form skips "#" only as the first character
      {u"\t\n#FF102030", 0xFF102030, 0},
      {u"#00000000", 0, 0},
      {u"0", 0, 0},
      {u"#", 0, 0},
      {u"##ff", 0, 0},                  // only one "#" is skipped
      {u"# ff", 0xFF, 0xFF},            // the number itself may start after blanks, as the C runtime reads it
      {u"#ff5e5e5eZZ", 0xFF5E5E5E, 0xFF5E5E5E},
      {u"nothex", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseColorLenient(c.text), c.lenient) << platform::Utf16ToUtf8(c.text);
    EXPECT_EQ(ParseColorStrict(c.text), c.strict) << platform::Utf16ToUtf8(c.text);
  }
}

TEST(AttributeValues, BooleansAreTrueOnlyForTrue) {
  EXPECT_TRUE(ParseBool(u"true"));
  EXPECT_TRUE(ParseBool(u"TRUE"));
  EXPECT_TRUE(ParseBool(u"TrUe"));
  for (const char16_t* text : {u"1", u"yes", u" true", u"true ", u"", u"false"}) {
    EXPECT_FALSE(ParseBool(text)) << platform::Utf16ToUtf8(text);
  }
}

TEST(AttributeValues, KeywordListsSplitOnRunsOfSpacesAndCommas) {
  std::vector<std::u16string> tokens;
  ForEachKeyword(u" ,left,, top  wordbreak:true,", [&](std::u16string_view t) { tokens.emplace_back(t); });
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"left", u"top", u"wordbreak:true"}));
  tokens.clear();
  ForEachKeyword(u" , ", [&](std::u16string_view t) { tokens.emplace_back(t); });
  EXPECT_TRUE(tokens.empty());
}

}  // namespace
