/*
 * Draws GDI-style fills, lines, outlines and scaled copies with Cairo, straight into the pixels of
 * the bitmap selected in a device context. Callers give logical coordinates; the window and
 * viewport origins turn them into device pixels, while the clip is held in device pixels. Most
 * drawing opens a short-lived DcCanvas, which applies the clip and then the origin, after trimming
 * the shape to the surface; FillPixels writes the memory directly. A context has a bitmap selected
 * from creation on, and its current and saved states each own their clip region.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/device_context.h"
#include "platform/linux/cairo/gdi_objects.h"

namespace platform {
namespace {

// Null stays null, since a state without a region is one without a clip.
cairo_region_t* CopyRegion(const cairo_region_t* region) {
  return region ? cairo_region_copy(region) : nullptr;
}

// The plain copy would share the clip pointer, and both states would destroy the same region; the
// duplicate gives each its own. Font, brush and pen remain shared pointers.
DcState CopyState(const DcState& state) {
  DcState copy = state;
  copy.clip = CopyRegion(state.clip);
  return copy;
}

// Setting the clip to null makes a second call on the same state harmless.
void FreeState(DcState& state) {
  if (state.clip) cairo_region_destroy(state.clip);
  state.clip = nullptr;
}

cairo_rectangle_int_t SurfaceBounds(HDC hdc) {
  return cairo_rectangle_int_t{0, 0, hdc->bitmap->width(), hdc->bitmap->height()};
}

// The clip that drawing actually uses: the DC's clip within the surface.
cairo_region_t* EffectiveClip(HDC hdc) {
  // The result is a new region in device pixels even when no clip is set, and the caller destroys
  // it.
  const cairo_rectangle_int_t bounds = SurfaceBounds(hdc);
  cairo_region_t* region = cairo_region_create_rectangle(&bounds);
  if (hdc->state.clip) cairo_region_intersect(region, hdc->state.clip);
  return region;
}

// Classifies the clip after trimming to the surface, so a clip lying wholly outside the bitmap
// counts as empty.
int ClipKind(HDC hdc) {
  cairo_region_t* region = EffectiveClip(hdc);
  const int n = cairo_region_num_rectangles(region);
  cairo_region_destroy(region);
  return n == 0 ? kNullRegion : n == 1 ? kSimpleRegion : kComplexRegion;
}

cairo_filter_t FilterFor(HDC hdc) {
  return hdc->state.stretchMode == kHalftone ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST;
}

// The part sx, sy, sw, sh of a DC's bitmap as a surface, and where the surface's first pixel lies in
// the part; scaling samples only that part (its edge pixels repeat beyond it).
struct SourceSurface {
  // Belongs to whoever receives the struct; Transfer destroys it after painting. It may be a view
  // of a bitmap's memory, which has to stay alive until then.
  cairo_surface_t* surface;
  int64_t x;
  int64_t y;
};

// A part inside a bitmap other than the destination's is a view of the bitmap's own pixels. Otherwise
// the pixels it shares with the bitmap are copied out, so that a copy within one bitmap reads the
// pixels from before the copy; outside the bitmap the part is transparent, which a transparent pixel
// on each side where the part reaches beyond the bitmap stands for: the padding repeats it as it would
// repeat the part's own transparent edge, so a part of any size costs no more than the bitmap.
SourceSurface SourcePart(HDC src, HDC dest, cairo_format_t format, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  Bitmap& bitmap = *src->bitmap;
  // Summed in 64 bits, because sx + sw can exceed int32.
  const int64_t partRight = int64_t{sx} + sw;
  const int64_t partBottom = int64_t{sy} + sh;
  const bool inside = sx >= 0 && sy >= 0 && partRight <= bitmap.width() && partBottom <= bitmap.height();
  if (inside && src->bitmap != dest->bitmap) {
    // The view starts at the part's first pixel but keeps the whole bitmap's stride, so each step
    // down lands on the next bitmap row.
    uint32_t* first = bitmap.pixels() + static_cast<ptrdiff_t>(sy) * bitmap.width() + sx;
    return {cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(first), format, sw, sh, bitmap.stride()),
            0, 0};
  }
  int64_t left = std::max<int64_t>(sx, 0);
  int64_t top = std::max<int64_t>(sy, 0);
  int64_t right = std::min<int64_t>(partRight, bitmap.width());
  int64_t bottom = std::min<int64_t>(partBottom, bitmap.height());
  // The part misses the bitmap altogether: one cleared pixel, repeated by the padding, stands for
  // it.
  if (left >= right || top >= bottom) return {cairo_image_surface_create(format, 1, 1), 0, 0};
  // With sx -5, sw 20 and a bitmap 10 wide, left and right start as 0 and 10 and grow to -1 and
  // 11. The surface is then 12 pixels wide, and its x within the part is -1 + 5 = 4.
  if (left > sx) --left;
  if (top > sy) --top;
  if (right < partRight) ++right;
  if (bottom < partBottom) ++bottom;
  const BitmapSurface whole(bitmap, format);
  cairo_surface_t* part = cairo_image_surface_create(format, static_cast<int>(right - left), static_cast<int>(bottom - top));
  cairo_t* copy = cairo_create(part);
  // SOURCE copies colour and alpha as they are and writes the border pixels outside the bitmap as
  // transparent.
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(copy, whole.get(), static_cast<double>(-left), static_cast<double>(-top));
  cairo_paint(copy);
  cairo_destroy(copy);
  return {part, left - sx, top - sy};
}

// Paints the part sx, sy, sw, sh (device coordinates) of the source DC's bitmap, read in the given
// format, onto the destination rectangle (logical), scaled, with the operator and constant alpha given.
bool Transfer(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, cairo_format_t format, int32_t sx,
              int32_t sy, int32_t sw, int32_t sh, cairo_operator_t op, double alpha) {
  // Negative sizes, which would mean a mirrored copy, are refused here together with empty ones.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  RECT visible;
  const RECT target{x, y, HeldToInt32(int64_t{x} + w), HeldToInt32(int64_t{y} + h)};
  // A destination wholly off the surface counts as success, and no source surface is built for it.
  if (!IntersectRect(&visible, target, LogicalSurfaceBounds(dest))) return true;
  const SourceSurface part = SourcePart(src, dest, format, sx, sy, sw, sh);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part.surface);
  // Without the padding, filtering at the edges of a scaled part would mix in transparency from
  // beyond them.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // At equal size each destination pixel has exactly one source pixel, so nearest keeps the copy
  // exact whatever the stretch mode.
  cairo_pattern_set_filter(pattern, (sw == w && sh == h) ? CAIRO_FILTER_NEAREST : FilterFor(dest));
  cairo_matrix_t scale;
  // A pattern matrix maps the destination back to the source: subtract x, scale by sw / w, then
  // subtract the part's offset. With x 10, w 20, sw 40 and part.x 4, destination 15 reads source
  // position (15 - 10) * 2 - 4 = 6.
  cairo_matrix_init_scale(&scale, static_cast<double>(sw) / w, static_cast<double>(sh) / h);
  cairo_matrix_translate(&scale, -static_cast<double>(x), -static_cast<double>(y));
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -static_cast<double>(part.x), -static_cast<double>(part.y));
  cairo_matrix_t matrix;
  cairo_matrix_multiply(&matrix, &scale, &shift);
  cairo_pattern_set_matrix(pattern, &matrix);
  {
    DcCanvas canvas(dest);
    if (canvas.ok()) {
      cairo_t* cr = canvas.cr();
      cairo_set_operator(cr, op);
      cairo_set_source(cr, pattern);
      // The padded pattern has no end, so this clip is what confines the paint to the target
      // rectangle.
      cairo_rectangle(cr, visible.left, visible.top, Width(visible), Height(visible));
      cairo_clip(cr);
      if (alpha >= 1.0) {
        cairo_paint(cr);
      } else {
        cairo_paint_with_alpha(cr, alpha);
      }
    }
  }
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part.surface);
  return true;
}

// Fills the rectangle, whichever way round its edges are given.
void FillColor(HDC hdc, const RECT& rect, COLORREF color) {
  // The edges are put in order first, because the intersection below works on a rectangle with
  // left before right and top before bottom.
  const RECT ordered{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                     std::max(rect.top, rect.bottom)};
  RECT part;
  // Trimming to the surface also keeps extreme coordinates away from Cairo, whose fixed-point
  // numbers cover a much smaller range than int32.
  if (!IntersectRect(&part, ordered, LogicalSurfaceBounds(hdc))) return;
  DcCanvas canvas(hdc);
  if (!canvas.ok()) return;
  // With an opaque colour, SOURCE leaves the filled pixels fully opaque, whatever alpha they had.
  cairo_set_operator(canvas.cr(), CAIRO_OPERATOR_SOURCE);
  SetSourceColor(canvas.cr(), color);
  cairo_rectangle(canvas.cr(), part.left, part.top, Width(part), Height(part));
  cairo_fill(canvas.cr());
}

// Device pens draw whole pixels, without smoothing.
void SetPen(cairo_t* cr, HPEN pen) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  SetSourceColor(cr, pen->color);
  // A width of 0 or less still draws a one-pixel line.
  const double width = std::max(1, pen->width);
  cairo_set_line_width(cr, width);
  SetDashes(cr, pen->style, width);
}

// With no pen or a null pen the callers skip stroking but still report success.
bool PenDraws(HPEN pen) { return pen && pen->style != kPsNull; }

// Builds the rounded-rectangle path of RoundRect inside (l, t, r, b), inset by half a pixel so that
// one-pixel lines cover whole pixels.
void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double ew, double eh) {
  // ew and eh are full ellipse axes, so they are halved to radii and held to half the rectangle. A
  // 10 by 6 rectangle with ew 20 and eh 4 gets rx = min(10, 5) = 5 and ry = 2. RoundRect passes
  // the outline's edges already inset.
  const double rx = std::min(ew / 2, (r - l) / 2);
  const double ry = std::min(eh / 2, (b - t) / 2);
  cairo_new_path(cr);
  // Rectangle comes this way with zero axes. Returning here also avoids scaling by zero below,
  // which would put the Cairo context into an error state.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  // Draws a unit circle's arc under a scale of rx by ry. The scale is undone before any stroke, so
  // the corner becomes elliptical while the pen keeps an even width.
  auto corner = [&](double cx, double cy, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
  };
  // The corners run clockwise from the top right; Cairo joins each arc to the end of the previous
  // one with the straight side between them.
  corner(r - rx, t + ry, -M_PI / 2, 0);
  corner(r - rx, b - ry, 0, M_PI / 2);
  corner(l + rx, b - ry, M_PI / 2, M_PI);
  corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

// The surface draws on the bitmap's own memory without copying it, so the bitmap must outlive this
// object.
BitmapSurface::BitmapSurface(Bitmap& bitmap, cairo_format_t format)
    : surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels()), format,
                                                   bitmap.width(), bitmap.height(), bitmap.stride())) {}

BitmapSurface::~BitmapSurface() { cairo_surface_destroy(surface_); }

// Held at the ends of the coordinate range: origins and coordinates may each be extreme.
POINT ToDevice(HDC hdc, POINT p) {
  // Device = logical - window origin + viewport origin: with origins 10 and 3, logical 15 becomes
  // 8. The sum is made in 64 bits and then held to int32.
  const DcState& s = hdc->state;
  return POINT{HeldToInt32(int64_t{p.x} - s.windowOrg.x + s.viewportOrg.x),
               HeldToInt32(int64_t{p.y} - s.windowOrg.y + s.viewportOrg.y)};
}

RECT ToDevice(HDC hdc, RECT r) {
  const POINT topLeft = ToDevice(hdc, POINT{r.left, r.top});
  const POINT bottomRight = ToDevice(hdc, POINT{r.right, r.bottom});
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The inverse of ToDevice applied to the bitmap's edges. With window origin 10, viewport origin 3
// and a width of 100, dx is -7 and the logical range is 7 to 107.
RECT LogicalSurfaceBounds(HDC hdc) {
  const DcState& s = hdc->state;
  const int64_t dx = int64_t{s.viewportOrg.x} - s.windowOrg.x;
  const int64_t dy = int64_t{s.viewportOrg.y} - s.windowOrg.y;
  return RECT{HeldToInt32(-dx), HeldToInt32(-dy), HeldToInt32(hdc->bitmap->width() - dx),
              HeldToInt32(hdc->bitmap->height() - dy)};
}

// Takes the edges in either order and widens them by the margin, which leaves room for a pen's
// width. The comparisons are strict, so a shape that only touches the surface's edge does not
// count.
bool MeetsSurface(HDC hdc, int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t margin) {
  const RECT b = LogicalSurfaceBounds(hdc);
  return std::min(left, right) - margin < b.right && std::max(left, right) + margin > b.left &&
         std::min(top, bottom) - margin < b.bottom && std::max(top, bottom) + margin > b.top;
}

// A null context leaves cr_ unset, which is why callers ask ok() before drawing.
DcCanvas::DcCanvas(HDC hdc) {
  if (!hdc) return;
  surface_.emplace(*hdc->bitmap);
  cr_ = cairo_create(surface_->get());
  if (hdc->state.clip) {
    // A clip region without rectangles leaves the path empty, and clipping to an empty path blocks
    // all drawing, as an empty clip should.
    const int n = cairo_region_num_rectangles(hdc->state.clip);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(hdc->state.clip, i, &r);
      cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr_);
  }
  // The translation comes after the clip because the region is in device pixels; done earlier, it
  // would shift the clip by the origins.
  const POINT origin = ToDevice(hdc, POINT{0, 0});
  cairo_translate(cr_, origin.x, origin.y);
}

// The Cairo context goes first; surface_, a member, is destroyed after this body.
DcCanvas::~DcCanvas() {
  if (cr_) cairo_destroy(cr_);
}

void SetDashes(cairo_t* cr, int style, double width) {
  // Lengths follow the pen width: at width 2 a dash is 6 long and a dot or gap 2.
  const double dash = 3 * width;
  const double dot = width;
  switch (style) {
    case kPsDash: {
      const double d[] = {dash, dot};
      cairo_set_dash(cr, d, 2, 0);
      break;
    }
    case kPsDot: {
      const double d[] = {dot, dot};
      cairo_set_dash(cr, d, 2, 0);
      break;
    }
    case kPsDashDot: {
      const double d[] = {dash, dot, dot, dot};
      cairo_set_dash(cr, d, 4, 0);
      break;
    }
    case kPsDashDotDot: {
      const double d[] = {dash, dot, dot, dot, dot, dot};
      cairo_set_dash(cr, d, 6, 0);
      break;
    }
    // Other styles keep the solid line a new Cairo context starts with.
    default:
      break;
  }
}

void SetSourceColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, RedValue(color) / 255.0, GreenValue(color) / 255.0, BlueValue(color) / 255.0);
}

// The argument is not used. The 1 by 1 bitmap keeps hdc->bitmap non-null from the start, which the
// drawing calls rely on.
HDC CreateCompatibleDC(HDC) {
  auto* dc = new DeviceContext;
  dc->stockBitmap = Bitmap::Create(1, 1);
  dc->bitmap = dc->stockBitmap.get();
  dc->bitmap->setSelectedInto(dc);
  return dc;
}

bool DeleteDC(HDC hdc) {
  if (!hdc) return false;
  // Releases the selected bitmap so that another context can take it; the bitmap must therefore
  // still exist when its context is deleted.
  hdc->bitmap->setSelectedInto(nullptr);
  FreeState(hdc->state);
  // Each saved state owns a clip copy of its own, so these are freed besides the current one.
  for (DcState& s : hdc->saved) FreeState(s);
  delete hdc;
  return true;
}

// Nothing is queued: drawing has reached the bitmap's memory when each call returns.
bool GdiFlush() { return true; }

HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
  if (!hdc || !bitmap) return nullptr;
  // A bitmap can be selected into one context at a time; one held by another context is refused
  // and nothing changes.
  if (bitmap->selectedInto() && bitmap->selectedInto() != hdc) return nullptr;
  HBITMAP old = hdc->bitmap;
  // Clearing the old mark before setting the new one keeps the mark right when the same bitmap is
  // selected again.
  old->setSelectedInto(nullptr);
  bitmap->setSelectedInto(hdc);
  hdc->bitmap = bitmap;
  return old;
}

HFONT SelectObject(HDC hdc, HFONT font) {
  if (!hdc || !font) return nullptr;
  // An unset font is reported as the default one, so the caller always gets a handle it can select
  // back. Brush and pen do the same with their stock objects.
  HFONT old = hdc->state.font ? hdc->state.font : DefaultGuiFont();
  hdc->state.font = font;
  return old;
}

HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
  if (!hdc || !brush) return nullptr;
  HBRUSH old = hdc->state.brush ? hdc->state.brush : StockBrush(kWhiteBrush);
  hdc->state.brush = brush;
  return old;
}

HPEN SelectObject(HDC hdc, HPEN pen) {
  if (!hdc || !pen) return nullptr;
  HPEN old = hdc->state.pen ? hdc->state.pen : StockPen(kBlackPen);
  hdc->state.pen = pen;
  return old;
}

HBITMAP GetCurrentBitmap(HDC hdc) { return hdc ? hdc->bitmap : nullptr; }

HFONT GetCurrentFont(HDC hdc) { return hdc ? (hdc->state.font ? hdc->state.font : DefaultGuiFont()) : nullptr; }

SIZE GetSurfaceSize(HDC hdc) {
  if (!hdc) return SIZE{};
  const cairo_rectangle_int_t b = SurfaceBounds(hdc);
  return SIZE{b.width, b.height};
}

int SaveDC(HDC hdc) {
  if (!hdc) return 0;
  // Saves origins, clip, selected font, brush and pen, position and stretch mode, but not the
  // bitmap, which is held outside the state. The level returned counts from 1.
  hdc->saved.push_back(CopyState(hdc->state));
  return static_cast<int>(hdc->saved.size());
}

bool RestoreDC(HDC hdc, int saved) {
  if (!hdc) return false;
  const int depth = static_cast<int>(hdc->saved.size());
  // Negative values count back from the newest level: with three saved, -1 means level 3 and -2
  // means level 2.
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth) return false;
  FreeState(hdc->state);
  // The clip pointer moves over with the state, so this slot is dropped by the resize without
  // being freed. Restoring level 2 of 3 takes saved[1], frees saved[2] and leaves one level.
  hdc->state = hdc->saved[static_cast<size_t>(target - 1)];
  for (size_t i = static_cast<size_t>(target); i < hdc->saved.size(); ++i) FreeState(hdc->saved[i]);
  hdc->saved.resize(static_cast<size_t>(target - 1));
  return true;
}

bool SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  if (!hdc) return false;
  if (old) *old = hdc->state.windowOrg;
  // Only later coordinates are affected; the clip, held in device pixels, stays where it is.
  hdc->state.windowOrg = POINT{x, y};
  return true;
}

bool GetWindowOrgEx(HDC hdc, POINT* out) {
  if (!hdc || !out) return false;
  *out = hdc->state.windowOrg;
  return true;
}

bool SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  if (!hdc) return false;
  if (old) *old = hdc->state.viewportOrg;
  hdc->state.viewportOrg = POINT{x, y};
  return true;
}

bool GetViewportOrgEx(HDC hdc, POINT* out) {
  if (!hdc || !out) return false;
  *out = hdc->state.viewportOrg;
  return true;
}

int SelectClipRgn(HDC hdc, HRGN region) {
  if (!hdc) return kError;
  if (hdc->state.clip) cairo_region_destroy(hdc->state.clip);
  // The region is copied, so the caller keeps its own and may change or delete it. Null removes
  // the clip.
  hdc->state.clip = region ? cairo_region_copy(region->region) : nullptr;
  return ClipKind(hdc);
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  if (!hdc) return kError;
  if (mode == kRgnCopy) return SelectClipRgn(hdc, region);
  // Only copy mode gives a null region a meaning.
  if (!region) return kError;
  // Combining starts from the clip within the surface, so without a clip the whole bitmap is the
  // first operand: kRgnDiff then cuts a hole in it.
  cairo_region_t* current = EffectiveClip(hdc);
  switch (mode) {
    case kRgnAnd:
      cairo_region_intersect(current, region->region);
      break;
    case kRgnOr:
      cairo_region_union(current, region->region);
      break;
    case kRgnXor:
      cairo_region_xor(current, region->region);
      break;
    case kRgnDiff:
      cairo_region_subtract(current, region->region);
      break;
    default:
      // An unknown mode frees the working region and leaves the context's clip as it was.
      cairo_region_destroy(current);
      return kError;
  }
  if (hdc->state.clip) cairo_region_destroy(hdc->state.clip);
  hdc->state.clip = current;
  return ClipKind(hdc);
}

int GetClipBox(HDC hdc, RECT* box) {
  if (!hdc || !box) return kError;
  cairo_region_t* region = EffectiveClip(hdc);
  const int n = cairo_region_num_rectangles(region);
  cairo_rectangle_int_t extents{0, 0, 0, 0};
  if (n > 0) cairo_region_get_extents(region, &extents);
  cairo_region_destroy(region);
  // Subtracting the device position of logical 0 turns the box back into logical coordinates: with
  // window origin 10 it is -10, so device 0 becomes 10.
  const POINT origin = ToDevice(hdc, POINT{0, 0});
  *box = RECT{extents.x - origin.x, extents.y - origin.y, extents.x + extents.width - origin.x,
              extents.y + extents.height - origin.y};
  if (n == 0) *box = RECT{};
  return n == 0 ? kNullRegion : n == 1 ? kSimpleRegion : kComplexRegion;
}

int GetClipRgn(HDC hdc, HRGN region) {
  if (!hdc || !region) return -1;
  // Returns 0 for no clip, leaving the caller's region untouched, 1 when it was filled in and -1
  // on error.
  if (!hdc->state.clip) return 0;
  // The handle stays the caller's; only the region inside it is replaced by a copy.
  cairo_region_destroy(region->region);
  region->region = cairo_region_copy(hdc->state.clip);
  return 1;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* brush = new BrushObject;
  // Keeps the three colour bytes and drops the top one.
  brush->color = color & 0x00FFFFFF;
  return brush;
}

HBRUSH StockBrush(int which) {
  // One shared object each for the whole program; the stock flag makes DeleteObject refuse them.
  static BrushObject white{Rgb(255, 255, 255), false, true};
  static BrushObject black{Rgb(0, 0, 0), false, true};
  static BrushObject none{0, true, true};
  switch (which) {
    case kWhiteBrush:
      return &white;
    case kBlackBrush:
      return &black;
    case kNullBrush:
      return &none;
    default:
      return nullptr;
  }
}

bool DeleteObject(HBRUSH brush) {
  if (!brush || brush->stock) return false;
  delete brush;
  return true;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* pen = new PenObject;
  pen->style = style;
  pen->width = width;
  pen->color = color & 0x00FFFFFF;
  return pen;
}

HPEN StockPen(int which) {
  static PenObject black{kPsSolid, 1, Rgb(0, 0, 0), true};
  static PenObject none{kPsNull, 1, 0, true};
  switch (which) {
    case kBlackPen:
      return &black;
    case kNullPen:
      return &none;
    default:
      return nullptr;
  }
}

bool DeleteObject(HPEN pen) {
  if (!pen || pen->stock) return false;
  delete pen;
  return true;
}

int FillRect(HDC hdc, const RECT& rect, HBRUSH brush) {
  if (!hdc || !brush) return 0;
  // A null brush or an empty rectangle draws nothing and still counts as success.
  if (!brush->null && !IsRectEmpty(rect)) FillColor(hdc, rect, brush->color);
  return 1;
}

// Stores the given word unchanged, alpha included, with no blending. Cairo is not drawing here, so
// the clip has to be applied by hand through the region.
void FillPixels(HDC hdc, const RECT& rect, uint32_t premultipliedArgb) {
  if (!hdc || IsRectEmpty(rect)) return;
  RECT device;
  if (!IntersectRect(&device, ToDevice(hdc, rect), RECT{0, 0, hdc->bitmap->width(), hdc->bitmap->height()})) return;
  cairo_region_t* region = EffectiveClip(hdc);
  const cairo_rectangle_int_t target{device.left, device.top, Width(device), Height(device)};
  cairo_region_intersect_rectangle(region, &target);
  Bitmap& bitmap = *hdc->bitmap;
  const int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      // Rows follow each other without gaps, so a row starts at y * width pixels; the wider type
      // keeps the product from overflowing.
      uint32_t* row = bitmap.pixels() + static_cast<ptrdiff_t>(y) * bitmap.width();
      std::fill(row + r.x, row + r.x + r.width, premultipliedArgb);
    }
  }
  cairo_region_destroy(region);
}

bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  if (!hdc) return false;
  if (old) *old = hdc->state.position;
  hdc->state.position = POINT{x, y};
  return true;
}

bool LineTo(HDC hdc, int32_t x, int32_t y) {
  if (!hdc) return false;
  HPEN pen = hdc->state.pen ? hdc->state.pen : StockPen(kBlackPen);
  const POINT from = hdc->state.position;
  // The position moves on before any drawing, so a chain of lines continues correctly even when
  // the pen draws nothing.
  hdc->state.position = POINT{x, y};
  if (!PenDraws(pen)) return true;
  DcCanvas canvas(hdc);
  if (!canvas.ok()) return false;
  cairo_t* cr = canvas.cr();
  SetPen(cr, pen);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Half a pixel puts the line on pixel centres: a one-pixel horizontal line at y 5 covers 5 to 6
  // rather than straddling two rows.
  cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
  cairo_line_to(cr, x + 0.5, y + 0.5);
  cairo_stroke(cr);
  return true;
}

bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return RoundRect(hdc, left, top, right, bottom, 0, 0);
}

bool RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
               int32_t ellipseHeight) {
  if (!hdc) return false;
  HBRUSH brush = hdc->state.brush ? hdc->state.brush : StockBrush(kWhiteBrush);
  HPEN pen = hdc->state.pen ? hdc->state.pen : StockPen(kBlackPen);
  // Off the surface there is nothing to draw, which is success; the margin errs on the side of
  // drawing.
  if (!MeetsSurface(hdc, left, top, right, bottom, std::max(1, pen->width) + 1)) return true;
  DcCanvas canvas(hdc);
  if (!canvas.ok()) return false;
  cairo_t* cr = canvas.cr();
  // The fill covers the full rectangle first, and the outline is then stroked over its edge.
  if (!brush->null) {
    RoundRectPath(cr, left, top, right, bottom, ellipseWidth, ellipseHeight);
    SetSourceColor(cr, brush->color);
    cairo_fill(cr);
  }
  if (PenDraws(pen)) {
    // The outline lies inside the rectangle, as the Windows one does.
    const double inset = std::max(1, pen->width) / 2.0;
    // For edges 0 and 10 and a pen of width 1 the path runs from 0.5 to 9.5, so the stroke covers
    // exactly 0 to 10.
    RoundRectPath(cr, left + inset, top + inset, right - inset, bottom - inset, ellipseWidth, ellipseHeight);
    SetPen(cr, pen);
    cairo_stroke(cr);
  }
  return true;
}

int SetStretchBltMode(HDC hdc, int mode) {
  // 0 reports failure; a valid call returns the previous mode.
  if (!hdc || mode < kBlackOnWhite || mode > kHalftone) return 0;
  const int old = hdc->state.stretchMode;
  hdc->state.stretchMode = mode;
  return old;
}

int GetStretchBltMode(HDC hdc) { return hdc ? hdc->state.stretchMode : 0; }

bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  // The capture flag is accepted and ignored; any operation other than a plain copy is refused.
  if (!dest || !src || (rop & ~kCaptureBlt) != kSrcCopy) return false;
  if (width == 0 || height == 0) return true;
  // Only the start needs converting: the origins shift coordinates but never scale them, so the
  // source size stays as given.
  const POINT from = ToDevice(src, POINT{srcX, srcY});
  return Transfer(dest, x, y, width, height, src, CAIRO_FORMAT_ARGB32, from.x, from.y, srcWidth, srcHeight,
                  CAIRO_OPERATOR_SOURCE, 1.0);
}

bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
                int32_t srcWidth, int32_t srcHeight, BLENDFUNCTION blend) {
  if (!dest || !src || blend.BlendOp != kAcSrcOver) return false;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return false;
  const POINT from = ToDevice(src, POINT{srcX, srcY});
  const cairo_rectangle_int_t bounds = SurfaceBounds(src);
  // Unlike StretchBlt, which reads transparent pixels beyond the source, a blend fails when its
  // source part leaves the bitmap.
  if (from.x < 0 || from.y < 0 || int64_t{from.x} + srcWidth > bounds.width ||
      int64_t{from.y} + srcHeight > bounds.height) {
    return false;
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return true;
  // Without per-pixel alpha the same pixels read as opaque: only the constant alpha blends.
  const cairo_format_t format = (blend.AlphaFormat & kAcSrcAlpha) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  // A constant alpha of 255 becomes 1.0, which Transfer paints without extra fading; 128 becomes
  // about 0.5.
  return Transfer(dest, x, y, width, height, src, format, from.x, from.y, srcWidth, srcHeight, CAIRO_OPERATOR_OVER,
                  blend.SourceConstantAlpha / 255.0);
}

}  // namespace platform
