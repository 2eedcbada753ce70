#pragma once
// Texts at the boundary of the Windows calls: our UTF-16 text as the system's wide strings and back
// (wchar_t is a UTF-16 unit on Windows, so nothing is converted), and the system's words for an
// error code.
#include <string>
#include <string_view>

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

// A copy that ends in a zero, for the calls that take a zero-terminated name.
inline std::wstring WideText(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

// The system's message for a Win32 error code (FormatMessageW) without its line break; the code
// itself when the system has no message for it. module names a loaded DLL whose own message table
// is looked at first (WinINet and WinHTTP keep the texts of their errors in theirs).
std::u16string SystemErrorText(unsigned long error, const char16_t* module = nullptr);

}  // namespace platform
