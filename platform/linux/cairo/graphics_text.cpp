/*
 * Draws and measures strings with Pango layouts under a StringFormat. DrawString turns the format
 * into layout settings, lays the text out, works out its position from the measured size, and
 * draws it clipped to the visible part of the rectangle. Size and position are read only after the
 * width, wrapping and ellipsis are set, since these change both. MeasureString sets no width, so
 * its lines are not wrapped.
 */
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/linux/cairo/gdi_objects.h"
#include "platform/linux/cairo/pango_text.h"
#include "platform/portable/figure_bounds.h"

namespace platform {
namespace {

Prefixes PrefixesOf(const StringFormat& format) {
  switch (format.hotkeyPrefix) {
    case kHotkeyPrefixShow:
      return Prefixes::kUnderline;
    case kHotkeyPrefixHide:
      return Prefixes::kHide;
    default:
      return Prefixes::kLiteral;
  }
}

TextAntialias AntialiasOf(int renderingHint) {
  return (renderingHint == kTextRenderingHintSingleBitPerPixel ||
          renderingHint == kTextRenderingHintSingleBitPerPixelGridFit)
             ? TextAntialias::kNone
             : TextAntialias::kGray;
}

}  // namespace

bool DrawString(HDC hdc, std::u16string_view text, HFONT font, const RECT& layout, const StringFormat& format,
                uint32_t color, int renderingHint) {
  if (!hdc || !font) return false;
  // A rectangle wholly beyond the surface is not handed to Cairo (see LogicalSurfaceBounds).
  RECT shown;
  if (!IntersectRect(&shown, layout, LogicalSurfaceBounds(hdc))) return true;
  LayoutPtr owned = MakeLayout(font, PrepareText(text, PrefixesOf(format)), AntialiasOf(renderingHint));
  PangoLayout* l = owned.get();
  // Pango counts in 1024ths of a pixel in an int: a wider rectangle is laid out to the widest it takes.
  constexpr int32_t kPangoMost = INT32_MAX / PANGO_SCALE;
  // Negative sizes count as 0. The cap is 2097151 pixels, which keeps the multiplication by
  // PANGO_SCALE within an int.
  const int32_t width = std::min(std::max(0, Width(layout)), kPangoMost);
  const int32_t height = std::min(std::max(0, Height(layout)), kPangoMost);
  const bool noWrap = (format.flags & kStringFormatFlagsNoWrap) != 0;
  const bool ellipsis = format.trimming == kStringTrimmingEllipsisCharacter;
  // Text that neither wraps nor takes an ellipsis gets no width, so a long line runs on and is cut
  // by the clip alone.
  if (!noWrap || ellipsis) pango_layout_set_width(l, width * PANGO_SCALE);
  if (!noWrap) pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  if (ellipsis) {
    // Wrapped text also needs a height, or Pango would not know which line is the last. It is kept
    // at 1 or more because Pango reads zero and negative heights as line counts.
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    // The last line that fits takes the ellipsis.
    if (!noWrap) pango_layout_set_height(l, std::max(1, height) * PANGO_SCALE);
  }
  // An unset width reads as -1. With a width Pango aligns the lines inside it; without one, the
  // whole block is shifted below instead, and doing both would move the text twice.
  const bool laidToWidth = pango_layout_get_width(l) >= 0;
  pango_layout_set_alignment(l, format.alignment == kStringAlignmentCenter ? PANGO_ALIGN_CENTER
                                : format.alignment == kStringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
  const SIZE size = LayoutSize(l);
  double x = layout.left;
  // Text 60 wide in a rectangle of 100 moves right by 20 when centred and by 40 when far. Text
  // wider than the rectangle gets a negative shift and sticks out on the left.
  if (!laidToWidth && format.alignment == kStringAlignmentCenter) x += (width - size.cx) / 2.0;
  if (!laidToWidth && format.alignment == kStringAlignmentFar) x += width - size.cx;
  double y = layout.top;
  if (format.lineAlignment == kStringAlignmentCenter) y += (height - size.cy) / 2.0;
  if (format.lineAlignment == kStringAlignmentFar) y += height - size.cy;
  // Text that lands wholly beyond the surface is not handed to Cairo either.
  PangoRectangle logical;
  // The layout's own alignment shows up in logical.x, so the text's true left edge is x +
  // logical.x.
  pango_layout_get_pixel_extents(l, nullptr, &logical);
  const FigureBounds placed{x + logical.x, y + logical.y, x + logical.x + logical.width,
                            y + logical.y + logical.height};
  if (!Meets(placed, shown.left, shown.top, shown.right, shown.bottom)) return true;

  DcCanvas canvas(hdc);
  if (!canvas.ok()) return false;
  cairo_t* cr = canvas.cr();
  cairo_rectangle(cr, shown.left, shown.top, Width(shown), Height(shown));
  cairo_clip(cr);
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        ((color >> 24) & 0xFF) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_update_layout(cr, l);
  pango_cairo_show_layout(cr, l);
  return true;
}

SizeF MeasureString(std::u16string_view text, HFONT font, const StringFormat& format) {
  if (!font) return SizeF{};
  // A string of spaces alone becomes empty here and measures as no width but still one line's
  // height.
  if (!(format.flags & kStringFormatFlagsMeasureTrailingSpaces)) {
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  }
  LayoutPtr layout = MakeLayout(font, PrepareText(text, PrefixesOf(format)));
  PangoRectangle logical;
  // These extents are in Pango units and keep fractions of a pixel: 10752 units give 10.5.
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return SizeF{static_cast<float>(logical.width) / PANGO_SCALE, static_cast<float>(logical.height) / PANGO_SCALE};
}

}  // namespace platform
