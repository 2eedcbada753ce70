#include "platform/glow_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/portable/glow_mask.h"
#include "platform/win32/uxtheme/glow_text_branches.h"
#include "platform/window.h"

// Last, so that their macros never meet the names of our headers.
#include "platform/win32/gdi/gdi_objects.h"
#include "platform/win32/kernel/run_time_call.h"
// The theme's declarations need <windows.h>, which gdi_objects.h brings, first.
#include <uxtheme.h>

namespace platform {
namespace {

// The part of "globals" whose text the theme engine draws with a glow.
constexpr int kGlowTextPart = 8;

const wchar_t* Chars(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }
int Length(std::u16string_view text) { return static_cast<int>(std::min<size_t>(text.size(), INT32_MAX)); }
::RECT ToSystem(const RECT& r) { return ::RECT{r.left, r.top, r.right, r.bottom}; }
RECT FromSystem(const ::RECT& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The height of the text laid out in the rectangle (DrawText answers an offset instead when it
// places the text lower); with kDtCalcRect the rectangle becomes DrawText's measure. 0 on failure.
int MeasureText(::HDC native, std::u16string_view text, RECT* rect, UINT format) {
  ::RECT box = ToSystem(*rect);
  if (::DrawTextW(native, Chars(text), Length(text), &box, (format | kDtCalcRect) & ~(kDtVCenter | kDtBottom)) == 0) {
    return 0;
  }
  if (format & kDtCalcRect) {
    ::RECT asked = ToSystem(*rect);
    if (::DrawTextW(native, Chars(text), Length(text), &asked, format) == 0) return 0;
    *rect = FromSystem(asked);
  }
  return box.bottom - box.top;
}

// What of the text can show: the clip within the surface, and without kDtNoClip the rectangle; empty
// when nothing can, none when the DC cannot say.
std::optional<RECT> ShownArea(::HDC native, const RECT& rect, UINT format) {
  ::RECT clip;
  const int kind = ::GetClipBox(native, &clip);
  if (kind == ERROR) return std::nullopt;
  RECT area = FromSystem(clip);
  if (kind == NULLREGION || (!(format & kDtNoClip) && !IntersectRect(&area, area, rect))) return RECT{};
  return area;
}

class ThemeData {
 public:
  ThemeData() : theme_(::OpenThemeData(nullptr, L"globals")) {}
  ~ThemeData() {
    if (theme_) ::CloseThemeData(theme_);
  }
  ThemeData(const ThemeData&) = delete;
  ThemeData& operator=(const ThemeData&) = delete;
  HTHEME get() const { return theme_; }

 private:
  HTHEME theme_;
};

// The glyphs' coverage of each pixel of `area` (logical coordinates of the target), from GDI's
// drawing of the text in white on black with the target's font; empty when it cannot be drawn.
std::vector<unsigned char> Coverage(::HDC native, std::u16string_view text, const RECT& rect, UINT format,
                                    const RECT& area) {
  ScratchSurface layer(Width(area), Height(area));
  if (!layer.ok()) return {};
  ::SelectObject(layer.dc(), ::GetCurrentObject(native, OBJ_FONT));
  ::SetTextColor(layer.dc(), RGB(255, 255, 255));
  ::SetBkMode(layer.dc(), TRANSPARENT);
  ::RECT box = ToSystem(rect);
  ::OffsetRect(&box, -area.left, -area.top);
  if (::DrawTextW(layer.dc(), Chars(text), Length(text), &box, format) == 0) return {};
  ::GdiFlush();
  std::vector<unsigned char> coverage(static_cast<size_t>(layer.width()) * static_cast<size_t>(layer.height()));
  for (size_t i = 0; i < coverage.size(); ++i) {
    const uint32_t p = layer.pixels()[i];
    // Sub-pixel text covers each colour apart: the strongest stands for the pixel.
    coverage[i] = static_cast<unsigned char>(std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}));
  }
  return coverage;
}

using DrawThemeTextExCall = HRESULT(WINAPI*)(HTHEME, ::HDC, int, int, LPCWSTR, int, DWORD, LPRECT, const DTTOPTS*);

// uxtheme's DrawThemeTextEx, which Vista and later have; null on XP, whose theme engine draws no glow.
DrawThemeTextExCall SystemDrawThemeTextEx() {
  // uxtheme is loaded already: the program imports OpenThemeData from it.
  static const DrawThemeTextExCall call = RunTimeCall<DrawThemeTextExCall>(L"uxtheme", "DrawThemeTextEx");
  return call;
}

uint32_t Scale(uint32_t value, uint32_t coverage) { return (value * coverage + 127) / 255; }

// The theme engine's glow with the theme data of "globals".
int DrawWithTheme(DrawThemeTextExCall drawThemeTextEx, HTHEME theme, HDC hdc, std::u16string_view text, RECT* rect,
                  UINT format, COLORREF color, int glowSize) {
  ::HDC native = hdc && rect ? NativeDC(hdc) : nullptr;
  if (!native) return 0;
  ::DTTOPTS options{};
  options.dwSize = sizeof(options);
  options.dwFlags = DTT_COMPOSITED | DTT_GLOWSIZE | DTT_TEXTCOLOR;
  options.crText = color;
  options.iGlowSize = std::max(glowSize, 0);
  const int height = MeasureText(native, text, rect, format);
  if (format & kDtCalcRect) return height;
  if (GetCurrentBitmap(hdc)) {
    ::RECT box = ToSystem(*rect);
    return SUCCEEDED(
               drawThemeTextEx(theme, native, kGlowTextPart, 0, Chars(text), Length(text), format, &box, &options))
               ? height
               : 0;
  }
  // Composed text needs 32-bit pixels under it: over a window's DC it is drawn on a copy of the part
  // that can show, which then goes back.
  const std::optional<RECT> shown = ShownArea(native, *rect, format);
  if (!shown) return 0;
  const RECT area = *shown;
  if (IsRectEmpty(area)) return height;
  ScratchSurface copy(Width(area), Height(area));
  if (!copy.ok() || !::BitBlt(copy.dc(), 0, 0, copy.width(), copy.height(), native, area.left, area.top, SRCCOPY)) {
    return 0;
  }
  ::SelectObject(copy.dc(), ::GetCurrentObject(native, OBJ_FONT));
  ::RECT box = ToSystem(*rect);
  ::OffsetRect(&box, -area.left, -area.top);
  if (FAILED(drawThemeTextEx(theme, copy.dc(), kGlowTextPart, 0, Chars(text), Length(text), format, &box, &options)) ||
      !::BitBlt(native, area.left, area.top, copy.width(), copy.height(), copy.dc(), 0, 0, SRCCOPY | CAPTUREBLT)) {
    return 0;
  }
  return height;
}

}  // namespace

int DrawOwnGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize) {
  ::HDC native = hdc && rect ? NativeDC(hdc) : nullptr;
  if (!native) return 0;
  const int height = MeasureText(native, text, rect, format);
  if ((format & kDtCalcRect) || height == 0) return height;
  const std::optional<RECT> shown = ShownArea(native, *rect, format);
  if (!shown) return 0;
  const RECT area = *shown;
  if (IsRectEmpty(area)) return height;
  // The coverage reaches the glow beyond what shows, so that glyphs just outside light it too.
  const int glow = std::clamp(glowSize, 0, kMaxGlowSize);
  RECT reach = area;
  InflateRect(&reach, glow, glow);
  std::vector<unsigned char> glyphs = Coverage(native, text, *rect, format, reach);
  if (glyphs.empty()) return 0;
  const int reachWidth = Width(reach);
  std::vector<unsigned char> halo;
  if (glow > 0) {
    halo = glyphs;
    SpreadGlow(halo.data(), reachWidth, reachWidth, Height(reach), glow);
  }
  // The glyphs in the text colour over the white halo, premultiplied; blending it onto the target
  // equals blending the halo, then the glyphs.
  ScratchSurface layer(Width(area), Height(area));
  if (!layer.ok()) return 0;
  const uint32_t red = GetRValue(color);
  const uint32_t green = GetGValue(color);
  const uint32_t blue = GetBValue(color);
  for (int y = 0; y < layer.height(); ++y) {
    for (int x = 0; x < layer.width(); ++x) {
      const size_t at = static_cast<size_t>(y + glow) * static_cast<size_t>(reachWidth) + static_cast<size_t>(x + glow);
      const uint32_t c = glyphs[at];
      const uint32_t h = halo.empty() ? 0 : Scale(halo[at], 255 - c);
      layer.pixels()[static_cast<size_t>(y) * static_cast<size_t>(layer.width()) + static_cast<size_t>(x)] =
          ((c + h) << 24) | ((Scale(red, c) + h) << 16) | ((Scale(green, c) + h) << 8) | (Scale(blue, c) + h);
    }
  }
  const AlphaBlendCall alphaBlend = SystemAlphaBlend();
  if (!alphaBlend) return 0;
  ::GdiFlush();
  const ::BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  if (!alphaBlend(native, area.left, area.top, layer.width(), layer.height(), layer.dc(), 0, 0, layer.width(),
                  layer.height(), blend)) {
    return 0;
  }
  return height;
}

int DrawThemeGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize) {
  const DrawThemeTextExCall drawThemeTextEx = SystemDrawThemeTextEx();
  if (!drawThemeTextEx) return 0;
  const ThemeData theme;
  return theme.get() ? DrawWithTheme(drawThemeTextEx, theme.get(), hdc, text, rect, format, color, glowSize) : 0;
}

int DrawGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize) {
  // Composition is Vista's and later, as is DrawThemeTextEx: XP takes the halo made here.
  const DrawThemeTextExCall drawThemeTextEx = SystemDrawThemeTextEx();
  if (drawThemeTextEx && IsCompositionEnabled()) {
    const ThemeData theme;
    if (theme.get()) return DrawWithTheme(drawThemeTextEx, theme.get(), hdc, text, rect, format, color, glowSize);
  }
  return DrawOwnGlowText(hdc, text, rect, format, color, glowSize);
}

}  // namespace platform
