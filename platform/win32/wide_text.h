#pragma once
// UTF-16 texts of ours in and out of the wide-character calls: wchar_t is one UTF-16 unit on
// Windows, so the units pass as they are. For win32 sources only.
#include <algorithm>
#include <string>
#include <string_view>

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// A zero-terminated copy for a call that takes LPCWSTR.
inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// The text up to its first zero unit, at most `capacity` units.
inline std::u16string FromWide(const wchar_t* text, size_t capacity) {
  const std::wstring_view view(text, capacity);
  const std::wstring_view used = view.substr(0, std::min(view.find(L'\0'), view.size()));
  return std::u16string(used.begin(), used.end());
}

}  // namespace platform::win32
