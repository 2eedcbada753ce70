/*
 * Turns the text of skin attributes into numbers, rectangles, colours and flag words. Number lists
 * go through ReadNumbers, which hands the position from one ReadNumber call to the next, while
 * keyword lists are split by ForEachKeyword and applied by ApplyKeywordFlags against a table its
 * caller supplies. Malformed lists raise no error: a missing number becomes 0 and an unknown
 * keyword changes nothing.
 */
#include "ui/core/attribute_values.h"

#include "platform/device_context.h"
#include "platform/strings.h"
#include "ui/resources/number_text.h"

namespace norui {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Reads one decimal number at pos like the C runtime's conversion and returns where it ended: at
// pos itself when no digits were found.
size_t ReadNumber(std::u16string_view text, size_t pos, int& value) {
  value = 0;
  if (pos >= text.size()) return pos;
  size_t i = pos;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
  // Blanks or a sign without a digit after them count as nothing read, so the caller goes on from
  // pos and not from behind them.
  if (i == digits) return pos;
  value = ParseDecimal(text.substr(pos, i - pos));
  return i;
}

void ReadNumbers(std::u16string_view text, int* values, int count) {
  size_t pos = 0;
  for (int n = 0; n < count; ++n) {
    // Steps over one separator without looking at it: "1,,3" gives 1, 0, 3, but in "10-20" the
    // minus is taken as the separator and the second number is 20.
    if (n > 0) pos += 1;
    pos = ReadNumber(text, pos, values[n]);
  }
}

}  // namespace

bool ParseBool(std::u16string_view value) { return platform::EqualsIgnoreCaseAscii(value, u"true"); }

platform::RECT ParseRect(std::u16string_view value) {
  int n[4];
  ReadNumbers(value, n, 4);
  return platform::RECT{n[0], n[1], n[2], n[3]};
}

platform::SIZE ParseSize(std::u16string_view value) {
  int n[2];
  ReadNumbers(value, n, 2);
  return platform::SIZE{n[0], n[1]};
}

uint32_t ParseColorLenient(std::u16string_view value) {
  size_t i = 0;
  while (i < value.size() && value[i] <= 32) ++i;
  if (i < value.size() && value[i] == u'#') ++i;
  const std::u16string_view rest = value.substr(i);
  // Only one "#" is skipped: a second one is where the number would start.
  if (!rest.empty() && rest.front() == u'#') return 0;
  return ParseHexColor(rest);
}

uint32_t ParseColorStrict(std::u16string_view value) { return ParseHexColor(value); }

void ForEachKeyword(std::u16string_view value, const std::function<void(std::u16string_view token)>& token) {
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && (value[i] == u' ' || value[i] == u',')) ++i;
    const size_t start = i;
    while (i < value.size() && value[i] != u' ' && value[i] != u',') ++i;
    if (i > start) token(value.substr(start, i - start));
  }
}

uint32_t ApplyKeywordFlags(uint32_t flags, std::u16string_view value, std::span<const KeywordFlags> keywords) {
  ForEachKeyword(value, [&](std::u16string_view token) {
    // Bits are cleared before they are set, and a later token works on the result of the earlier
    // ones: "center,right" first sets the centre bit, then clears it and sets the right bit.
    for (const KeywordFlags& k : keywords) {
      if (platform::EqualsIgnoreCaseAscii(token, k.name)) flags = (flags & ~k.clear) | k.set;
    }
  });
  return flags;
}

uint32_t ApplyTextStyleKeywords(uint32_t style, std::u16string_view value) {
  // Left and top set no bits because DT_LEFT and DT_TOP are 0; clearing their rivals is enough to
  // select them.
  static constexpr KeywordFlags kTextStyleKeywords[] = {
      {u"left", platform::kDtCenter | platform::kDtRight, 0},
      {u"center", platform::kDtRight, platform::kDtCenter},
      {u"right", platform::kDtCenter, platform::kDtRight},
      {u"top", platform::kDtVCenter | platform::kDtBottom, 0},
      {u"vcenter", platform::kDtBottom, platform::kDtVCenter},
      {u"bottom", platform::kDtVCenter, platform::kDtBottom},
      {u"wordbreak:true", platform::kDtSingleLine, platform::kDtWordBreak | platform::kDtEditControl},
      {u"wordbreak:false", platform::kDtWordBreak | platform::kDtEditControl, platform::kDtSingleLine},
      {u"endellipsis:true", 0, platform::kDtEndEllipsis},
      {u"endellipsis:false", platform::kDtEndEllipsis, 0},
      {u"noprefix:true", 0, platform::kDtNoPrefix},
      {u"noprefix:false", platform::kDtNoPrefix, 0},
  };
  return ApplyKeywordFlags(style, value, kTextStyleKeywords);
}

}  // namespace norui
