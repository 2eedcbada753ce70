#pragma once
// The value forms of control and window attributes in the skin: numbers read the way the C
// runtime reads them, rectangles and sizes as number lists, booleans, colours and keyword lists.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/geometry.h"

namespace norui {

// True only for "true" in any case.
bool ParseBool(std::u16string_view value);

// Decimal numbers, the second and later each read from one character after the end of the previous
// one (any single separator works, blanks before a number are skipped); a missing number, or one
// past the end of the text, is 0.
platform::RECT ParseRect(std::u16string_view value);
platform::SIZE ParseSize(std::u16string_view value);

// Colour of bkcolor and forecolor: characters up to code 32 are skipped, then one "#", then an
// unsigned hexadecimal number.
uint32_t ParseColorLenient(std::u16string_view value);
// Colour of the text and border attributes: one "#" skipped only as the first character.
uint32_t ParseColorStrict(std::u16string_view value);

// Calls token for each token of a list separated by runs of spaces and commas.
void ForEachKeyword(std::u16string_view value, const std::function<void(std::u16string_view token)>& token);

// A keyword of a flag list: the bits it clears, then the bits it sets.
struct KeywordFlags {
  const char16_t* name;
  uint32_t clear;
  uint32_t set;
};

// Applies the list's keywords (compared without case) to the flags in order; unknown ones are ignored.
uint32_t ApplyKeywordFlags(uint32_t flags, std::u16string_view value, std::span<const KeywordFlags> keywords);

// The DT_* text style after a textstyle keyword list (left, center, wordbreak:true, ...).
uint32_t ApplyTextStyleKeywords(uint32_t style, std::u16string_view value);

}  // namespace norui
