#pragma once
// Text with a glow, as the theme engine draws captions on glass: a soft white halo that reaches
// glowSize pixels beyond the glyphs, then the glyphs in the text colour, both blended with correct
// alpha onto the 32-bit surface.
//
// Windows: uxtheme's DrawThemeTextEx with DTT_GLOWSIZE, DTT_COMPOSITED and DTT_TEXTCOLOR, on the
// theme data of OpenThemeData(nullptr, "globals").
// Linux: a blurred Cairo mask of the Pango layout under the glyphs, in
// platform/linux/cairo/glow_text.cpp.
#include <string_view>

#include "platform/device_context.h"

namespace platform {

// Laid out and placed as DrawText does, with the DC's font; with kDtCalcRect the rectangle is only
// measured. A glow size of 0 or less draws no halo. Returns the text height, 0 on failure.
int DrawGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize);

}  // namespace platform
