#pragma once
// The pair list of an image description: key='value' pairs, blanks (code units 1 to 32) allowed
// before a key and around "=", pairs separated by exactly one space. A text without any pair is a
// bare image name.
#include <functional>
#include <string_view>

namespace norui {

// Calls pair(key, value) for each pair with a non-empty value, in order. Reading stops at the first
// malformed pair (missing "=", opening or closing quote) or at anything but one space after a pair.
void ReadImageDescription(std::u16string_view text,
                          const std::function<void(std::u16string_view key, std::u16string_view value)>& pair);

}  // namespace norui
