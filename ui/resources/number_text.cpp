/*
 * Converts decimal and hexadecimal text to integers without failing: reading ends at the first
 * unsuitable character, and values out of range are clamped. Both readers share ReadSign for
 * leading white space and the sign.
 */
#include "ui/resources/number_text.h"

#include <climits>

namespace norui {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Skips white space and reads an optional sign; returns whether the number is negative.
bool ReadSign(std::u16string_view text, size_t& i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) return text[i++] == u'-';
  return false;
}

}  // namespace

int ParseDecimal(std::u16string_view text) {
  size_t pos = 0;
  return ReadDecimal(text, pos);
}

int ReadDecimal(std::u16string_view text, size_t& pos) {
  size_t i = pos;
  const bool negative = ReadSign(text, i);
  const size_t digits = i;
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamping one above INT_MAX keeps the sum from overflowing on long input and still lets
    // -2147483648 through exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (i == digits) return 0;
  pos = i;
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

uint32_t ParseHexColor(std::u16string_view text) {
  if (!text.empty() && text.front() == u'#') text.remove_prefix(1);
  size_t i = 0;
  const bool negative = ReadSign(text, i);
  // The prefix is skipped only if a hex digit follows. In "0xg" the zero is read as the number and
  // reading stops at the x.
  if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
      HexDigit(text[i + 2]) >= 0) {
    i += 2;
  }
  uint64_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(HexDigit(text[i]));
    // Values too large return at once, whatever the sign.
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  const auto result = static_cast<uint32_t>(value);
  // A minus sign wraps modulo 2^32: "-1" gives 0xFFFFFFFF.
  return negative ? static_cast<uint32_t>(0u - result) : result;
}

}  // namespace norui
