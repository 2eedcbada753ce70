#include <wctype.h>

#include "platform/strings.h"

namespace platform {

// The C runtime's wide classification covers all of Unicode's basic plane whatever the locale.
bool IsAlphanumericUnit(char16_t c) { return iswalnum(static_cast<wint_t>(c)) != 0; }

}  // namespace platform
