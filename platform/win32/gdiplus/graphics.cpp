#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/portable/figure_bounds.h"
#include "platform/win32/gdiplus/gdiplus_canvas.h"

namespace platform {
namespace {

// Destinations within this distance of the origin are handed to GDI+ whole: its coordinates are
// floats, exact to an eighth of a pixel here.
constexpr double kFloatSafe = 1 << 20;
// A destination cut to what shows keeps at least this much of a source pixel, the least that GDI+
// still draws from.
constexpr double kMinSourceSpan = 1.0 / 65536;
// The most magnification GDI+ draws (Wine's draws nothing at ten million). A part magnified more is
// drawn at this magnification around the source point under the middle of what shows: across a
// surface of 32767 pixels its pixels then stray less than a hundredth of a source pixel.
constexpr double kMaxScale = 1 << 22;

// One axis of a drawn image: where it lands and which part of the source it shows.
struct Span {
  double dest = 0;
  double destExtent = 0;
  double src = 0;
  double srcExtent = 0;
};

// The span of a part `partExtent` pixels long drawn onto [start, start + extent), or none when none
// of it lies in [visibleStart, visibleEnd). A destination far beyond the surface is cut close to what
// shows, so that float coordinates keep their precision there.
std::optional<Span> Fit(double start, double extent, int64_t partExtent, double visibleStart, double visibleEnd) {
  const double end = start + extent;
  const double from = std::max(start, visibleStart);
  const double to = std::min(end, visibleEnd);
  if (from >= to) return std::nullopt;
  const double part = static_cast<double>(partExtent);
  if (start >= -kFloatSafe && end <= kFloatSafe) return Span{start, extent, 0, part};
  const double scale = extent / part;
  const double drawn = std::min(scale, kMaxScale);
  const double middle = (from + to) / 2;
  const double width = std::min(extent, std::max(to - from, kMinSourceSpan * drawn));
  const double low = std::clamp(middle - width / 2, start, end - width);
  const double srcExtent = std::min(part, width / drawn);
  const double src = std::clamp((middle - start) / scale - (middle - low) / drawn, 0.0, part - srcExtent);
  return Span{low, width, src, srcExtent};
}

void Configure(Gdiplus::Pen& pen, const GraphicsPen& style) {
  // The dash styles share their numbers with GDI+'s; any other is solid.
  const bool dashed = style.dashStyle >= kDashDash && style.dashStyle <= kDashDashDotDot;
  pen.SetDashStyle(dashed ? static_cast<Gdiplus::DashStyle>(style.dashStyle) : Gdiplus::DashStyleSolid);
}

// Strokes with the pen what `stroke` draws; pixel centres lie on whole coordinates, GDI+'s default.
template <typename StrokeWith>
bool Stroke(HDC hdc, const GraphicsPen& style, const FigureBounds& bounds, const StrokeWith& stroke) {
  if (!hdc) return false;
  GdiplusUse use;
  if (!use) return false;
  GdiplusCanvas canvas(hdc);
  Gdiplus::Graphics* g = canvas.graphics();
  if (!g) return false;
  if (!canvas.Shows(bounds)) return true;
  Gdiplus::Pen pen(ArgbColor(style.color), style.width > 0 ? style.width : 1.0f);
  if (pen.GetLastStatus() != Gdiplus::Ok) return false;
  Configure(pen, style);
  return stroke(*g, pen, canvas.offset()) == Gdiplus::Ok;
}

// A flat ellipse is its end points, which GDI+ cannot make an arc of.
void AddFlatArc(Gdiplus::GraphicsPath& path, const GraphicsPath::Part& p, const CanvasOffset& offset) {
  const double cx = p.x + offset.x + p.width / 2.0;
  const double cy = p.y + offset.y + p.height / 2.0;
  const auto point = [&](double degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    return Gdiplus::PointF(static_cast<Gdiplus::REAL>(cx + p.width / 2.0 * std::cos(angle)),
                           static_cast<Gdiplus::REAL>(cy + p.height / 2.0 * std::sin(angle)));
  };
  path.AddLine(point(p.start), point(p.start + p.sweep));
}

}  // namespace

bool DrawImage(HDC hdc, const Bitmap& image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
               int32_t srcY, int32_t srcWidth, int32_t srcHeight, const ImageAttributes& attributes) {
  if (!hdc) return false;
  const std::optional<ImagePart> placed = PlaceImagePart(image, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
  if (!placed) return false;
  const auto& [left, top, right, bottom, scaleX, scaleY, dest] = *placed;

  GdiplusUse use;
  if (!use) return false;
  GdiplusCanvas canvas(hdc);
  Gdiplus::Graphics* g = canvas.graphics();
  if (!g) return false;
  const RECT& visible = canvas.visible();
  const CanvasOffset& o = canvas.offset();
  const std::optional<Span> across =
      Fit(o.x + dest.left, dest.right - dest.left, right - left, visible.left, visible.right);
  const std::optional<Span> down =
      Fit(o.y + dest.top, dest.bottom - dest.top, bottom - top, visible.top, visible.bottom);
  if (!across || !down) return true;

  // The part alone, over the image's own pixels: the filter mirrors its edges (the wrap mode) and
  // has nothing beyond them to read.
  Gdiplus::Bitmap part(static_cast<INT>(right - left), static_cast<INT>(bottom - top), image.stride(),
                       PixelFormat32bppPARGB,
                       reinterpret_cast<BYTE*>(const_cast<uint32_t*>(image.pixels() + top * image.width() + left)));
  Gdiplus::ImageAttributes imageAttributes;
  const Gdiplus::REAL alpha = std::clamp(attributes.alpha, 0.0f, 1.0f);
  const Gdiplus::ColorMatrix fade = {
      {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha, 0}, {0, 0, 0, 0, 1}}};
  if (part.GetLastStatus() != Gdiplus::Ok ||
      imageAttributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY, ArgbColor(0xFF000000)) != Gdiplus::Ok ||
      imageAttributes.SetColorMatrix(&fade) != Gdiplus::Ok ||
      (attributes.colorKey && imageAttributes.SetColorKey(ArgbColor(attributes.colorKeyLow),
                                                          ArgbColor(attributes.colorKeyHigh)) != Gdiplus::Ok)) {
    return false;
  }
  g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  // Pixel areas rather than centres, so that the destination's pixels are covered exactly.
  g->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  const auto real = [](double v) { return static_cast<Gdiplus::REAL>(v); };
  return g->DrawImage(
             &part,
             Gdiplus::RectF(real(across->dest), real(down->dest), real(across->destExtent), real(down->destExtent)),
             real(across->src), real(down->src), real(across->srcExtent), real(down->srcExtent), Gdiplus::UnitPixel,
             &imageAttributes) == Gdiplus::Ok;
}

bool DrawLine(HDC hdc, const GraphicsPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Stroke(hdc, pen, LineBounds(pen, x1, y1, x2, y2),
                [&](Gdiplus::Graphics& g, Gdiplus::Pen& p, const CanvasOffset& o) {
                  return g.DrawLine(&p, At(o.x, x1), At(o.y, y1), At(o.x, x2), At(o.y, y2));
                });
}

bool DrawRectangle(HDC hdc, const GraphicsPen& pen, int32_t x, int32_t y, int32_t width, int32_t height) {
  return Stroke(hdc, pen, RectangleBounds(pen, x, y, width, height),
                [&](Gdiplus::Graphics& g, Gdiplus::Pen& p, const CanvasOffset& o) {
                  return g.DrawRectangle(&p, At(o.x, x), At(o.y, y), static_cast<Gdiplus::REAL>(width),
                                         static_cast<Gdiplus::REAL>(height));
                });
}

bool DrawPath(HDC hdc, const GraphicsPen& pen, const GraphicsPath& path) {
  return Stroke(hdc, pen, PathBounds(pen, path), [&](Gdiplus::Graphics& g, Gdiplus::Pen& p, const CanvasOffset& o) {
    Gdiplus::GraphicsPath figure;
    for (const GraphicsPath::Part& part : path.parts()) {
      if (part.arc && (part.width <= 0 || part.height <= 0)) {
        AddFlatArc(figure, part, o);
      } else if (part.arc) {
        figure.AddArc(Gdiplus::RectF(At(o.x, part.x), At(o.y, part.y), part.width, part.height), part.start,
                      part.sweep);
      } else {
        figure.AddLine(At(o.x, part.x1), At(o.y, part.y1), At(o.x, part.x2), At(o.y, part.y2));
      }
    }
    return figure.GetLastStatus() == Gdiplus::Ok ? g.DrawPath(&p, &figure) : figure.GetLastStatus();
  });
}

}  // namespace platform
