/*
 * Draws scaled images and pen outlines onto a DC through Cairo. Before opening a canvas, each
 * drawing call compares its figure with the surface bounds, and a figure wholly outside them
 * counts as success. Lines, rectangles and paths share Stroke, which sets up the pen and strokes
 * whatever path the caller's function builds. Images go through a private copy, so that colour
 * keying can clear pixels without touching the source bitmap, and a pattern matrix then maps the
 * copy onto the destination.
 */
#include "platform/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/linux/cairo/gdi_objects.h"
#include "platform/portable/figure_bounds.h"

namespace platform {
namespace {

uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>((argb >> shift) & 0xFF); }

// The straight value of a premultiplied colour channel.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha) {
  // alpha must not be 0 here; InKey returns before that case. The division rounds to nearest:
  // channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap holds a channel that exceeds
  // its alpha within a byte.
  if (alpha == 255) return static_cast<uint8_t>(channel);
  return static_cast<uint8_t>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// A pixel is keyed when its red, green and blue each lie between the low and high key, both ends
// included. The comparison uses straight values, so a half-transparent pixel matches the same key
// as an opaque one of its colour. Fully transparent pixels have no colour left to compare.
bool InKey(uint32_t pixel, const ImageAttributes& a) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0) return false;
  for (int shift : {16, 8, 0}) {
    const uint8_t value = Unpremultiply(Channel(pixel, shift), alpha);
    if (value < Channel(a.colorKeyLow, shift) || value > Channel(a.colorKeyHigh, shift)) return false;
  }
  return true;
}

// A copy of the part of the image, with keyed pixels made transparent.
cairo_surface_t* KeyedPart(const Bitmap& image, int32_t x, int32_t y, int32_t w, int32_t h, const ImageAttributes& a) {
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(part);
    return nullptr;
  }
  cairo_surface_flush(part);
  unsigned char* data = cairo_image_surface_get_data(part);
  const int stride = cairo_image_surface_get_stride(part);
  for (int32_t row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
    // Bitmap rows follow each other every width() pixels, while Cairo's stride is in bytes and may
    // include padding, so the two row starts are worked out separately. The part must lie inside
    // the image, as the reads are not checked against its size.
    const uint32_t* in = image.pixels() + static_cast<ptrdiff_t>(y + row) * image.width() + x;
    for (int32_t col = 0; col < w; ++col) out[col] = (a.colorKey && InKey(in[col], a)) ? 0 : in[col];
  }
  cairo_surface_mark_dirty(part);
  return part;
}

void SetPenSource(cairo_t* cr, const GraphicsPen& pen) {
  cairo_set_source_rgba(cr, Channel(pen.color, 16) / 255.0, Channel(pen.color, 8) / 255.0,
                        Channel(pen.color, 0) / 255.0, Channel(pen.color, 24) / 255.0);
  // A width of zero or less draws as one pixel. The dashes get this adjusted width too, since
  // their lengths are multiples of it.
  const double width = pen.width > 0 ? pen.width : 1.0;
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  SetDashes(cr, pen.dashStyle, width);
}

// Pixel centres lie on whole coordinates; Cairo's lie on halves.
constexpr double kCentre = 0.5;

double Radians(double degrees) { return degrees * M_PI / 180.0; }

// Adds an elliptical arc to the current path, joined by a line to whatever the path already holds.
// Angles are in degrees and grow clockwise on screen, because y points down.
void AddArc(cairo_t* cr, const GraphicsPath::Part& p) {
  const double cx = p.x + p.width / 2.0 + kCentre;
  const double cy = p.y + p.height / 2.0 + kCentre;
  const double from = Radians(p.start);
  const double to = Radians(p.start + p.sweep);
  // Scaling by zero would give Cairo a matrix it cannot invert and put the context into an error
  // state, so this case never reaches the scaling below. With width 0, height 10, start 90 and
  // sweep 180, the points are cy + 5 and cy - 5.
  if (p.width <= 0 || p.height <= 0) {
    // A flat ellipse is its end points.
    const auto point = [&](double angle) {
      const double x = cx + p.width / 2.0 * std::cos(angle);
      const double y = cy + p.height / 2.0 * std::sin(angle);
      if (cairo_has_current_point(cr)) {
        cairo_line_to(cr, x, y);
      } else {
        cairo_move_to(cr, x, y);
      }
    };
    point(from);
    point(to);
    return;
  }
  // The scale turns a unit circle into the ellipse. It is undone before the stroke, or the pen
  // would be stretched as well; the path itself is not affected by the restore.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, p.width / 2.0, p.height / 2.0);
  // cairo_arc raises the end angle until it is past the start. A sweep of -90 from 90 would
  // therefore run 270 degrees the other way round, so negative sweeps need the other call.
  if (p.sweep >= 0) {
    cairo_arc(cr, 0, 0, 1, from, to);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, from, to);
  }
  cairo_restore(cr);
}

// Strokes the path the function builds with the pen.
template <typename BuildPath>
bool Stroke(HDC hdc, const GraphicsPen& pen, const FigureBounds& bounds, const BuildPath& build) {
  if (!hdc) return false;
  // What lies wholly beyond the surface is not handed to Cairo, whose fixed-point coordinates would
  // wrap its far positions around onto the surface.
  const RECT surface = LogicalSurfaceBounds(hdc);
  if (!Meets(bounds, surface.left, surface.top, surface.right, surface.bottom)) return true;
  DcCanvas canvas(hdc);
  if (!canvas.ok()) return false;
  cairo_t* cr = canvas.cr();
  SetPenSource(cr, pen);
  cairo_new_path(cr);
  build(cr);
  cairo_stroke(cr);
  return true;
}

}  // namespace

bool DrawImage(HDC hdc, const Bitmap& image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
               int32_t srcY, int32_t srcWidth, int32_t srcHeight, const ImageAttributes& attributes) {
  if (!hdc) return false;
  const std::optional<ImagePart> placed = PlaceImagePart(image, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
  if (!placed) return false;
  const auto [left, top, right, bottom, scaleX, scaleY, dest] = *placed;
  const double destLeft = dest.left;
  const double destTop = dest.top;
  const double destWidth = dest.right - dest.left;
  const double destHeight = dest.bottom - dest.top;
  // Only what lands on the surface is handed to Cairo (see LogicalSurfaceBounds).
  const RECT surface = LogicalSurfaceBounds(hdc);
  const double clipLeft = std::max<double>(destLeft, surface.left);
  const double clipTop = std::max<double>(destTop, surface.top);
  const double clipRight = std::min<double>(destLeft + destWidth, surface.right);
  const double clipBottom = std::min<double>(destTop + destHeight, surface.bottom);
  // Nothing visible is not a failure, and leaving here also saves copying the pixels.
  if (clipLeft >= clipRight || clipTop >= clipBottom) return true;

  cairo_surface_t* part = KeyedPart(image, static_cast<int32_t>(left), static_cast<int32_t>(top),
                                    static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), attributes);
  if (part == nullptr) return false;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  // Smoothing at the border samples just beyond the part. Reflection supplies the part's own edge
  // pixels there, where transparent ones would make the border fade.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_matrix_t matrix;
  // A pattern matrix leads from the destination back to the source. The translation added last is
  // applied first: with destLeft 100 and scaleX 2, x = 110 reads source column (110 - 100) / 2 =
  // 5.
  cairo_matrix_init_scale(&matrix, 1.0 / scaleX, 1.0 / scaleY);
  cairo_matrix_translate(&matrix, -destLeft, -destTop);
  cairo_pattern_set_matrix(pattern, &matrix);
  bool drawn = false;
  {
    // The canvas lives only in this block, so drawing is finished before the pattern and the copy
    // are released.
    DcCanvas canvas(hdc);
    if (canvas.ok()) {
      cairo_t* cr = canvas.cr();
      cairo_set_source(cr, pattern);
      // Painting fills the whole clip and a reflected pattern has no end, so without this
      // rectangle mirrored copies would spread over the surface.
      cairo_rectangle(cr, clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, std::clamp(static_cast<double>(attributes.alpha), 0.0, 1.0));
      drawn = true;
    }
  }
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  return drawn;
}

bool DrawLine(HDC hdc, const GraphicsPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Stroke(hdc, pen, LineBounds(pen, x1, y1, x2, y2), [&](cairo_t* cr) {
    cairo_move_to(cr, x1 + kCentre, y1 + kCentre);
    cairo_line_to(cr, x2 + kCentre, y2 + kCentre);
  });
}

bool DrawRectangle(HDC hdc, const GraphicsPen& pen, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The right and bottom lines lie on x + width and y + height: with a one-pixel pen, x = 0 and
  // width = 10 cover columns 0 to 10, eleven in all.
  return Stroke(hdc, pen, RectangleBounds(pen, x, y, width, height),
                [&](cairo_t* cr) { cairo_rectangle(cr, x + kCentre, y + kCentre, width, height); });
}

bool DrawPath(HDC hdc, const GraphicsPen& pen, const GraphicsPath& path) {
  // Only the first part starts with a move. Later parts are joined to the current point by a line,
  // so a gap between parts is bridged and the whole path is stroked as one figure.
  return Stroke(hdc, pen, PathBounds(pen, path), [&](cairo_t* cr) {
    for (const GraphicsPath::Part& part : path.parts()) {
      if (part.arc) {
        AddArc(cr, part);
        continue;
      }
      if (cairo_has_current_point(cr)) {
        cairo_line_to(cr, part.x1 + kCentre, part.y1 + kCentre);
      } else {
        cairo_move_to(cr, part.x1 + kCentre, part.y1 + kCentre);
      }
      cairo_line_to(cr, part.x2 + kCentre, part.y2 + kCentre);
    }
  });
}

}  // namespace platform
