#pragma once
// UTF-8 <-> UTF-16 conversion at the platform boundary, and the few text helpers every layer needs.
// Pure functions, for any thread; nothing throws.
//
// Windows: the conversions of MultiByteToWideChar and WideCharToMultiByte (CP_UTF8), kept by our
// own code in platform/portable/strings.cpp; the C runtime's iswalnum, whose wchar_t is a UTF-16
// unit.
// Linux: the same conversions, in platform/portable/strings.cpp; iswalnum_l in the C.UTF-8 locale,
// in platform/linux/posix/char_class.cpp.
#include <string>
#include <string_view>

namespace platform {

// Invalid sequences become U+FFFD; an unpaired surrogate is encoded as U+FFFD as well.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// ASCII-only case mapping: what the product's lowering of ids, names and switches needs.
std::u16string ToLowerAscii(std::u16string_view text);
bool EqualsIgnoreCaseAscii(std::u16string_view a, std::u16string_view b);

// A letter or digit in the Unicode sense, as the C runtime's iswalnum answers for one UTF-16 unit
// (a surrogate is neither), whatever the process's locale.
bool IsAlphanumericUnit(char16_t c);

}  // namespace platform
