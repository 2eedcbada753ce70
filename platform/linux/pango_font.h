#pragma once
// Pango's form of a platform font, for the Linux text code. Only platform/linux includes this.
#include <pango/pango.h>

#include "platform/font.h"

namespace platform {

// A new description (free it with pango_font_description_free): the face (the icon-title font's
// when none is given), the bold weight or the
// normal one, the italic style and the size as an absolute pixel height. Underline is an attribute
// of drawn text, not of the font, in Pango.
PangoFontDescription* ToPangoFontDescription(const FontDescription& font);

}  // namespace platform
