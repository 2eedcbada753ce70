#pragma once
// Joining two path parts as the Windows shell's path-append does, with the host separator. A pure
// function, for any thread.
//
// Windows: the rules of PathAppendW, kept by our own code in platform/portable/path_append.cpp.
// Linux: the same code, in platform/portable/path_append.cpp.
#include <string>
#include <string_view>

namespace platform {

// One separator between the parts; separators leading the second part are dropped, a trailing one
// is kept. An empty part gives the other one unchanged.
std::u16string PathAppend(std::u16string_view base, std::u16string_view more);

}  // namespace platform
