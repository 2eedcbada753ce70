/*
 * Draws and measures strings with GDI+ in a GDI font. Both public calls turn the caller's format
 * into a GDI+ one through Apply and hold a GdiplusUse while they touch GDI+. Drawing gets its
 * surface, origin and visible area from a GdiplusCanvas, clips to the layout rectangle, and then
 * either lets GDI+ draw directly or, for the single-bit hints, goes through a layer thresholded to
 * whole pixels. Measuring takes no DC from the caller and works on a temporary memory DC instead.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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
// The view need not end in a null, so its length goes with every call. The clamp keeps a huge size
// from turning negative in the cast.
INT Length(std::u16string_view text) { return static_cast<INT>(std::min<size_t>(text.size(), INT32_MAX)); }

// The format as GDI+ takes it; false when GDI+ refuses a part of it.
bool Apply(const StringFormat& format, Gdiplus::StringFormat& out) {
  // Stops at the first refusal and may leave `out` half set, so callers give up on false.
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
  // The creation can fail, so get() must be checked for null before use.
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

bool IsSingleBit(int renderingHint) {
  return renderingHint == kTextRenderingHintSingleBitPerPixel ||
         renderingHint == kTextRenderingHintSingleBitPerPixelGridFit;
}

// Draws the string in whole pixels, as the single-bit hints ask: opaque on a layer of its own, each
// pixel then covered or left out, and the layer drawn in the colour's alpha. Windows' GDI+ draws
// these hints in whole pixels already; Wine's smooths every hint.
Gdiplus::Status DrawWholePixels(Gdiplus::Graphics& g, const RECT& visible, const Gdiplus::RectF& box,
                                std::u16string_view text, const Gdiplus::Font& face,
                                const Gdiplus::StringFormat& format, uint32_t color, int renderingHint) {
  // Rounded outwards so that no partly covered pixel is lost: 2.5 to 7.2 becomes 2 to 8.
  const RECT wanted{static_cast<int32_t>(std::floor(box.X)), static_cast<int32_t>(std::floor(box.Y)),
                    static_cast<int32_t>(std::ceil(box.X + box.Width)), static_cast<int32_t>(std::ceil(box.Y + box.Height))};
  RECT area;
  // Limits the layer to what shows, however large the layout is. Nothing visible counts as
  // success.
  if (!IntersectRect(&area, wanted, visible)) return Gdiplus::Ok;
  const int width = Width(area);
  const int height = Height(area);
  // Starts fully transparent. The layer draws straight into this buffer, which therefore has to
  // outlive it.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  Gdiplus::Bitmap layer(width, height, width * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()));
  if (layer.GetLastStatus() != Gdiplus::Ok) return layer.GetLastStatus();
  {
    // The block ends this graphics before the pixels are read and rewritten directly below.
    Gdiplus::Graphics drawing(&layer);
    // With full alpha here, the layer's alpha is the glyph coverage alone; the colour's own alpha
    // comes in afterwards.
    const Gdiplus::SolidBrush opaque(ArgbColor(color | 0xFF000000u));
    if (drawing.GetLastStatus() != Gdiplus::Ok || opaque.GetLastStatus() != Gdiplus::Ok) return Gdiplus::GenericError;
    drawing.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(renderingHint));
    // Moves the area's corner to the layer's 0, 0 but keeps the box's full size, so that lines
    // break and align as in the whole layout even when only part of it shows.
    const Gdiplus::RectF local(box.X - static_cast<Gdiplus::REAL>(area.left), box.Y - static_cast<Gdiplus::REAL>(area.top),
                               box.Width, box.Height);
    const Gdiplus::Status drawn = drawing.DrawString(Chars(text), Length(text), &face, local, &format, &opaque);
    if (drawn != Gdiplus::Ok) return drawn;
  }
  const uint32_t alpha = color >> 24;
  const auto part = [alpha](uint32_t value) { return (value * alpha + 127) / 255; };
  // The colour premultiplied, as the layer's format requires: 0x80FF0000 has alpha 128, red
  // becomes (255 * 128 + 127) / 255 = 128, and the pixel is 0x80800000.
  const uint32_t solid =
      (alpha << 24) | (part((color >> 16) & 0xFF) << 16) | (part((color >> 8) & 0xFF) << 8) | part(color & 0xFF);
  // Coverage of 128 or more takes the whole colour, 127 or less leaves the pixel transparent.
  for (uint32_t& p : pixels) p = (p >> 24) >= 0x80 ? solid : 0;
  // Nearest neighbour with half-pixel offset copies the layer one to one; a smoothing filter would
  // bring back soft edges.
  g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  return g.DrawImage(&layer, area.left, area.top, 0, 0, width, height, Gdiplus::UnitPixel);
}

}  // namespace

bool DrawString(HDC hdc, std::u16string_view text, HFONT font, const RECT& layout, const StringFormat& format,
                uint32_t color, int renderingHint) {
  if (!hdc || !font) return false;
  ::HDC native = NativeDC(hdc);
  ::HFONT nativeFont = NativeFont(font);
  if (!native || !nativeFont) return false;
  // Declared before the canvas, font and brush, so that it is destroyed after them and GDI+ cannot
  // shut down while they exist.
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
  // The layout is in logical coordinates and the canvas offset moves it to the graphics' own. An
  // inverted rectangle, such as left 50 and right 40, gets width 0 instead of -10.
  const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(o.x + layout.left), static_cast<Gdiplus::REAL>(o.y + layout.top),
                           static_cast<Gdiplus::REAL>(std::max(0, Width(layout))),
                           static_cast<Gdiplus::REAL>(std::max(0, Height(layout))));
  g->SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(renderingHint));
  g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  // Glyphs that reach past the rectangle (overhangs, a line cut in height) are cut at its edges.
  if (g->SetClip(box, Gdiplus::CombineModeIntersect) != Gdiplus::Ok) return false;
  // Checked only after the setup, so an unusable DC, font or format still answers false for an
  // empty text.
  if (text.empty()) return true;
  if (IsSingleBit(renderingHint)) {
    return DrawWholePixels(*g, canvas.visible(), box, text, face, stringFormat, color, renderingHint) == Gdiplus::Ok;
  }
  return g->DrawString(Chars(text), Length(text), &face, box, &stringFormat, &brush) == Gdiplus::Ok;
}

// Gives a zero size for failures as well as for empty text, so callers cannot tell them apart.
// Without the trailing-spaces flag "ab  " measures as "ab", and a text of spaces alone has neither
// width nor height.
SizeF MeasureString(std::u16string_view text, HFONT font, const StringFormat& format) {
  // Trailing spaces are left out here rather than by GDI+, which Wine's does not do.
  if (!(format.flags & kStringFormatFlagsMeasureTrailingSpaces)) {
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  }
  ::HFONT nativeFont = font ? NativeFont(font) : nullptr;
  if (!nativeFont || text.empty()) return SizeF{};
  GdiplusUse use;
  if (!use) return SizeF{};
  // Made before the graphics that draws on it, so the DC is deleted only after that graphics is
  // gone.
  const ScreenDC screen;
  if (!screen.get()) return SizeF{};
  Gdiplus::Graphics g(screen.get());
  const Gdiplus::Font face(screen.get(), nativeFont);
  Gdiplus::StringFormat stringFormat;
  if (g.GetLastStatus() != Gdiplus::Ok || face.GetLastStatus() != Gdiplus::Ok || !Apply(format, stringFormat)) {
    return SizeF{};
  }
  Gdiplus::RectF box;
  // Measured from a point, not within a rectangle, so no width limit wraps the text.
  if (g.MeasureString(Chars(text), Length(text), &face, Gdiplus::PointF(0, 0), &stringFormat, &box) != Gdiplus::Ok) {
    return SizeF{};
  }
  return SizeF{box.Width, box.Height};
}

}  // namespace platform
