#include "platform/glow_text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

#include "platform/linux/cairo/gdi_objects.h"
#include "platform/linux/cairo/pango_text.h"

namespace platform {
namespace {

// The halo is held to this radius, so that a huge glow size cannot ask for a huge mask.
constexpr int kMaxGlow = 64;

// One pass of a box blur of the given radius over an 8-bit mask, along rows (step 1) or columns.
void BoxBlur(unsigned char* data, int stride, int width, int height, int radius, bool rows) {
  const int lines = rows ? height : width;
  const int length = rows ? width : height;
  const int step = rows ? 1 : stride;
  std::vector<unsigned char> line(static_cast<size_t>(length));
  for (int l = 0; l < lines; ++l) {
    unsigned char* first = data + (rows ? static_cast<ptrdiff_t>(l) * stride : l);
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = first[static_cast<ptrdiff_t>(i) * step];
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
    const int span = 2 * radius + 1;
    for (int i = 0; i < length; ++i) {
      first[static_cast<ptrdiff_t>(i) * step] = static_cast<unsigned char>(sum / span);
      const int out = i - radius;
      const int in = i + radius + 1;
      if (out >= 0) sum -= line[static_cast<size_t>(out)];
      if (in < length) sum += line[static_cast<size_t>(in)];
    }
  }
}

// The glyphs' coverage spread over the glow radius: three box passes each way approach a Gaussian,
// and the result is strengthened so that the halo is clearly visible near the glyphs.
cairo_surface_t* GlowMask(PangoLayout* layout, const PangoRectangle& ink, int glow) {
  const int width = ink.width + 2 * glow;
  const int height = ink.height + 2 * glow;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return nullptr;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_move_to(cr, glow - ink.x, glow - ink.y);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const int radius = std::max(1, glow / 3);
  for (int pass = 0; pass < 3; ++pass) {
    BoxBlur(data, stride, width, height, radius, true);
    BoxBlur(data, stride, width, height, radius, false);
  }
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(std::min(255, row[x] * 3));
  }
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
  const int glow = std::min(glowSize, kMaxGlow);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(placed.layout.get(), &ink, nullptr);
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
