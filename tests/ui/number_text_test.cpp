/*
 * Table-driven checks that feed UTF-16 text to ParseDecimal and ParseHexColor and compare the
 * number that comes back with the one in the row.
 */
#include "ui/resources/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/strings.h"

namespace {

TEST(NumberText, DecimalReadsLikeTheRuntime) {
  // Leading blanks are skipped and digits end at the first other character; values out of range
  // clamp to the int limits.
  const std::pair<const char16_t*, int> cases[] = {
      {u"17", 17},   {u"  -4x", -4}, {u"+8", 8},           {u"", 0},
      {u"abc", 0},   {u"\t12 3", 12}, {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN},
      {u"2147483647", INT_MAX}, {u"-2147483648", INT_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(norui::ParseDecimal(text), value) << platform::Utf16ToUtf8(text);
}

TEST(NumberText, HexColourWithOptionalHash) {
  // One hash is skipped, not two. Six digits get no alpha: "FF00FF" is 0x00FF00FF.
  const std::pair<const char16_t*, uint32_t> cases[] = {
      {u"#ffff00ff", 0xFFFF00FFu}, {u"FF00FF", 0xFF00FFu}, {u"#", 0u},           {u"", 0u},
      {u"zz", 0u},                 {u"0x1A", 0x1Au},        {u"#123456789", 0xFFFFFFFFu},
      {u" ab", 0xABu},             {u"#ff5e5e5eg", 0xFF5E5E5Eu}, {u"##12", 0u},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(norui::ParseHexColor(text), value) << platform::Utf16ToUtf8(text);
}

}  // namespace
