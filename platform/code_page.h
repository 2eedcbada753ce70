#pragma once
// The system's ANSI code page, which Windows uses for byte texts such as zip entry names, and the
// conversions between it and UTF-16. Pure functions, for any thread.
//
// Windows: MultiByteToWideChar and WideCharToMultiByte with CP_ACP.
// Linux: header only: the code page is UTF-8, converted by platform/portable/strings.cpp.
#include <string>
#include <string_view>

#include "platform/strings.h"

namespace platform {

inline std::u16string AnsiToUtf16(std::string_view text) { return Utf8ToUtf16(text); }
inline std::string Utf16ToAnsi(std::u16string_view text) { return Utf16ToUtf8(text); }

}  // namespace platform
