/*
 * Draws text over a soft white halo. The text is first placed as DrawText would place it, and a
 * measuring call returns there without opening a canvas. Otherwise the layout's ink is rendered
 * into an alpha-only mask, spread by the glow radius and painted in white. The glyphs come last,
 * in the caller's colour, so that the halo lies beneath them.
 */
#include "platform/glow_text.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/linux/cairo/gdi_objects.h"
#include "platform/linux/cairo/pango_text.h"
#include "platform/portable/glow_mask.h"

namespace platform {
namespace {

// The glyphs' coverage spread over the glow radius.
cairo_surface_t* GlowMask(PangoLayout* layout, const PangoRectangle& ink, int glow) {
  // The padding gives the spread room on every side: ink of 40 × 12 with a glow of 10 needs a mask
  // of 60 × 32.
  const int width = ink.width + 2 * glow;
  const int height = ink.height + 2 * glow;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return nullptr;
  }
  cairo_t* cr = cairo_create(mask);
  // Ink may start away from the layout's origin, so this move puts its top-left corner at (glow,
  // glow).
  cairo_move_to(cr, glow - ink.x, glow - ink.y);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  // SpreadGlow writes the bytes directly: Cairo has to finish its own drawing first and be told of
  // the change afterwards.
  cairo_surface_flush(mask);
  SpreadGlow(cairo_image_surface_get_data(mask), cairo_image_surface_get_stride(mask), width, height, glow);
  cairo_surface_mark_dirty(mask);
  return mask;
}

}  // namespace

int DrawGlowText(HDC hdc, std::u16string_view text, RECT* rect, UINT format, COLORREF color, int glowSize) {
  if (!hdc || !rect) return 0;
  const PlacedText placed = PlaceDrawText(GetCurrentFont(hdc), text, *rect, format);
  if (format & kDtCalcRect) return SetCalcRect(placed, rect);
  DcCanvas canvas(hdc);
  if (!canvas.ok()) return 0;
  cairo_t* cr = canvas.cr();
  if (!(format & kDtNoClip)) {
    cairo_rectangle(cr, rect->left, rect->top, Width(*rect), Height(*rect));
    cairo_clip(cr);
  }
  const int glow = std::min(glowSize, kMaxGlowSize);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(placed.layout.get(), &ink, nullptr);
  // Blank text has no ink to spread. If the mask cannot be made, the text is still drawn, only
  // without its halo.
  if (glow > 0 && ink.width > 0 && ink.height > 0) {
    if (cairo_surface_t* mask = GlowMask(placed.layout.get(), ink, glow)) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_mask_surface(cr, mask, placed.x + ink.x - glow, placed.y + ink.y - glow);
      cairo_surface_destroy(mask);
    }
  }
  SetSourceColor(cr, color);
  cairo_move_to(cr, placed.x, placed.y);
  pango_cairo_update_layout(cr, placed.layout.get());
  pango_cairo_show_layout(cr, placed.layout.get());
  return placed.size.cy;
}

}  // namespace platform
