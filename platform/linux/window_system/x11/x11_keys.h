#pragma once
// X11 key symbols as Windows virtual keys and typed text.
#include <X11/X.h>

#include <string>

#include "platform/messages.h"

namespace platform {

// 0 for keys that have no virtual key.
UINT VirtualKeyFromKeySym(KeySym keysym);
// Keys Windows marks as extended (bit 24 of the key messages' lParam).
bool IsExtendedKey(KeySym keysym);
// What a key press types: the symbol's character, or the bytes XLookupString produced (Latin-1).
std::u16string TextFromKey(KeySym typed, const char* bytes, int length);

}  // namespace platform
