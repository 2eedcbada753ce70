#pragma once
// The names an instance lock takes (platform/instance_lock.h) on every platform: those a Windows
// mutex takes as a name of the user's session.
#include <iterator>
#include <string_view>

namespace platform {

// Not empty (a mutex would have no name at all), no backslash (the separator of Windows' name spaces,
// as in "Local\name") and no zero character (the end of a name for the system).
inline bool IsInstanceLockName(std::u16string_view name) {
  constexpr char16_t kRefused[] = {u'\\', u'\0'};
  return !name.empty() && name.find_first_of(std::u16string_view(kRefused, std::size(kRefused))) == name.npos;
}

}  // namespace platform
