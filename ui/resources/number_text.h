#pragma once
// Numbers written in skin texts, read the way the C runtime's conversions read them.
#include <cstdint>
#include <string_view>

namespace norui {

// Decimal: leading white space and a sign are accepted, reading stops at the first other
// character; no digits give 0 and values beyond the int range are held at its ends.
int ParseDecimal(std::u16string_view text);

// Reads a decimal number as ParseDecimal does, starting at pos, and moves pos past it; without
// digits pos stays where it was (as the C runtime's end pointer does).
int ReadDecimal(std::u16string_view text, size_t& pos);

// Unsigned hexadecimal with an optional leading "#" (and, like the C runtime, optional white
// space, sign and "0x" after it); no digits give 0, larger values are held at 0xFFFFFFFF.
uint32_t ParseHexColor(std::u16string_view text);

}  // namespace norui
