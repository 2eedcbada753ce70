#pragma once
// Joining two path parts as the Windows shell's path-append does, with the host separator.
#include <string>
#include <string_view>

namespace platform {

// One separator between the parts; separators leading the second part are dropped, a trailing one
// is kept. An empty part gives the other one unchanged.
std::u16string PathAppend(std::u16string_view base, std::u16string_view more);

}  // namespace platform
