#pragma once
// The system's ANSI code page, which Windows uses for byte texts such as zip entry names.
// On this platform it is UTF-8.
#include <string>
#include <string_view>

#include "platform/strings.h"

namespace platform {

inline std::u16string AnsiToUtf16(std::string_view text) { return Utf8ToUtf16(text); }
inline std::string Utf16ToAnsi(std::u16string_view text) { return Utf16ToUtf8(text); }

}  // namespace platform
