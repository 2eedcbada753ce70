#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/graphics.h"
#include "platform/linux/cairo/gdi_objects.h"
#include "platform/linux/cairo/pango_text.h"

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
  LayoutPtr owned = MakeLayout(font, PrepareText(text, PrefixesOf(format)), AntialiasOf(renderingHint));
  PangoLayout* l = owned.get();
  const int32_t width = std::max(0, Width(layout));
  const int32_t height = std::max(0, Height(layout));
  const bool noWrap = (format.flags & kStringFormatFlagsNoWrap) != 0;
  const bool ellipsis = format.trimming == kStringTrimmingEllipsisCharacter;
  if (!noWrap || ellipsis) pango_layout_set_width(l, width * PANGO_SCALE);
  if (!noWrap) pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  if (ellipsis) {
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    // The last line that fits takes the ellipsis.
    if (!noWrap) pango_layout_set_height(l, std::max(1, height) * PANGO_SCALE);
  }
  const bool laidToWidth = pango_layout_get_width(l) >= 0;
  pango_layout_set_alignment(l, format.alignment == kStringAlignmentCenter ? PANGO_ALIGN_CENTER
                                : format.alignment == kStringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
  const SIZE size = LayoutSize(l);
  double x = layout.left;
  if (!laidToWidth && format.alignment == kStringAlignmentCenter) x += (width - size.cx) / 2.0;
  if (!laidToWidth && format.alignment == kStringAlignmentFar) x += width - size.cx;
  double y = layout.top;
  if (format.lineAlignment == kStringAlignmentCenter) y += (height - size.cy) / 2.0;
  if (format.lineAlignment == kStringAlignmentFar) y += height - size.cy;

  DcCanvas canvas(hdc);
  if (!canvas.ok()) return false;
  cairo_t* cr = canvas.cr();
  cairo_rectangle(cr, layout.left, layout.top, width, height);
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
  if (!(format.flags & kStringFormatFlagsMeasureTrailingSpaces)) {
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  }
  LayoutPtr layout = MakeLayout(font, PrepareText(text, PrefixesOf(format)));
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return SizeF{static_cast<float>(logical.width) / PANGO_SCALE, static_cast<float>(logical.height) / PANGO_SCALE};
}

}  // namespace platform
