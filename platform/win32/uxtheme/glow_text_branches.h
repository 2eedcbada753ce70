#pragma once
// The two ways DrawGlowText draws on Windows, apart so that tests reach each where the system
// chooses only one. Both take DrawGlowText's arguments and answer as it does. DrawGlowText takes the
// theme engine's when the system has DrawThemeTextEx (Vista and later, looked up at run time), the
// desktop is composed and the theme data opens (without composition DrawThemeTextEx draws no glow,
// and Wine composes nothing), and the halo made here otherwise, as on XP.
#include <string_view>

#include "platform/device_context.h"

namespace platform {

// DrawThemeTextEx with DTT_COMPOSITED, DTT_GLOWSIZE and DTT_TEXTCOLOR, part 8 and state 0 of the
// theme data of "globals"; 0 when the theme does not answer or the system has no DrawThemeTextEx.
int DrawThemeGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize);

// The halo made here: the glyphs' coverage, drawn by GDI, spread into a white halo, then the glyphs
// in the text colour, blended as one premultiplied layer onto what the DC draws on.
int DrawOwnGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize);

}  // namespace platform
