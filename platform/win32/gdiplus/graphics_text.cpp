#include "platform/graphics.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32/gdi/gdi_objects.h"
#include "platform/win32/gdiplus/gdiplus_canvas.h"

namespace platform {
namespace {

// Our layout values are GDI+'s own numbers.
static_assert(kStringAlignmentFar == Gdiplus::StringAlignmentFar);
static_assert(kHotkeyPrefixHide == Gdiplus::HotkeyPrefixHide);
static_assert(kStringTrimmingEllipsisCharacter == Gdiplus::StringTrimmingEllipsisCharacter);
static_assert(kStringFormatFlagsNoWrap == Gdiplus::StringFormatFlagsNoWrap);
static_assert(kStringFormatFlagsMeasureTrailingSpaces == Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
static_assert(kTextRenderingHintClearTypeGridFit == Gdiplus::TextRenderingHintClearTypeGridFit);

const WCHAR* Chars(std::u16string_view text) { return reinterpret_cast<const WCHAR*>(text.data()); }
INT Length(std::u16string_view text) { return static_cast<INT>(std::min<size_t>(text.size(), INT32_MAX)); }

// The format as GDI+ takes it; false when GDI+ refuses a part of it.
bool Apply(const StringFormat& format, Gdiplus::StringFormat& out) {
  return out.GetLastStatus() == Gdiplus::Ok &&
         out.SetFormatFlags(static_cast<INT>(format.flags)) == Gdiplus::Ok &&
         out.SetAlignment(static_cast<Gdiplus::StringAlignment>(format.alignment)) == Gdiplus::Ok &&
         out.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(format.lineAlignment)) == Gdiplus::Ok &&
         out.SetHotkeyPrefix(static_cast<Gdiplus::HotkeyPrefix>(format.hotkeyPrefix)) == Gdiplus::Ok &&
         out.SetTrimming(static_cast<Gdiplus::StringTrimming>(format.trimming)) == Gdiplus::Ok;
}

// A memory DC of the screen's kind, for fonts and measurements that no DC of the caller's gives.
class ScreenDC {
 public:
  ScreenDC() : dc_(::CreateCompatibleDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ::DeleteDC(dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  ::HDC get() const { return dc_; }

 private:
  ::HDC dc_;
};

}  // namespace

bool DrawString(HDC hdc, std::u16string_view text, HFONT font, const RECT& layout, const StringFormat& format,
                uint32_t color, int renderingHint) {
  if (!hdc || !font) return false;
  ::HDC native = NativeDC(hdc);
  ::HFONT nativeFont = NativeFont(font);
  if (!native || !nativeFont) return false;
  GdiplusUse use;
  if (!use) return false;
  GdiplusCanvas canvas(hdc);
  Gdiplus::Graphics* g = canvas.graphics();
  if (!g) return false;
  const Gdiplus::Font face(native, nativeFont);
  Gdiplus::StringFormat stringFormat;
  const Gdiplus::SolidBrush brush(ArgbColor(color));
  if (face.GetLastStatus() != Gdiplus::Ok || brush.GetLastStatus() != Gdiplus::Ok || !Apply(format, stringFormat)) {
    return false;
  }
  const POINT& o = canvas.offset();
  const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(o.x + layout.left), static_cast<Gdiplus::REAL>(o.y + layout.top),
                           static_cast<Gdiplus::REAL>(std::max(0, Width(layout))),
                           static_cast<Gdiplus::REAL>(std::max(0, Height(layout))));
  g->SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(renderingHint));
  g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  // Glyphs that reach past the rectangle (overhangs, a line cut in height) are cut at its edges.
  if (g->SetClip(box, Gdiplus::CombineModeIntersect) != Gdiplus::Ok) return false;
  if (text.empty()) return true;
  return g->DrawString(Chars(text), Length(text), &face, box, &stringFormat, &brush) == Gdiplus::Ok;
}

SizeF MeasureString(std::u16string_view text, HFONT font, const StringFormat& format) {
  // Trailing spaces are left out here rather than by GDI+, which Wine's does not do.
  if (!(format.flags & kStringFormatFlagsMeasureTrailingSpaces)) {
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  }
  ::HFONT nativeFont = font ? NativeFont(font) : nullptr;
  if (!nativeFont || text.empty()) return SizeF{};
  GdiplusUse use;
  if (!use) return SizeF{};
  const ScreenDC screen;
  if (!screen.get()) return SizeF{};
  Gdiplus::Graphics g(screen.get());
  const Gdiplus::Font face(screen.get(), nativeFont);
  Gdiplus::StringFormat stringFormat;
  if (g.GetLastStatus() != Gdiplus::Ok || face.GetLastStatus() != Gdiplus::Ok || !Apply(format, stringFormat)) {
    return SizeF{};
  }
  Gdiplus::RectF box;
  if (g.MeasureString(Chars(text), Length(text), &face, Gdiplus::PointF(0, 0), &stringFormat, &box) != Gdiplus::Ok) {
    return SizeF{};
  }
  return SizeF{box.Width, box.Height};
}

}  // namespace platform
