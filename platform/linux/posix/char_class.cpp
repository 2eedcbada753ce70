#include <locale.h>
#include <wctype.h>

#include "platform/strings.h"

namespace platform {

bool IsAlphanumericUnit(char16_t c) {
  // The process's own locale may be "C", which classifies nothing beyond ASCII.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return unicode != locale_t{} && iswalnum_l(c, unicode) != 0;
}

}  // namespace platform
