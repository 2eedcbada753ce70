#pragma once
// UTF-8 <-> UTF-16 conversion at the platform boundary, and the few text helpers every layer needs.
#include <string>
#include <string_view>

namespace platform {

// Invalid sequences become U+FFFD; an unpaired surrogate is encoded as U+FFFD as well.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// ASCII-only case mapping: what the product's lowering of ids, names and switches needs.
std::u16string ToLowerAscii(std::u16string_view text);
bool EqualsIgnoreCaseAscii(std::u16string_view a, std::u16string_view b);

}  // namespace platform
