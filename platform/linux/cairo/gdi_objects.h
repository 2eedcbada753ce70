#pragma once
// What the drawing surface's handles point to, shared by its Cairo and Pango implementation files.
#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/device_context.h"

namespace platform {

struct RegionObject {
  cairo_region_t* region = nullptr;  // owned
};

struct FontObject {
  LOGFONTW logFont;
  PangoFontDescription* description = nullptr;  // owned
  TEXTMETRICW metrics;
};

struct BrushObject {
  COLORREF color = 0;
  bool null = false;
  bool stock = false;
};

struct PenObject {
  int style = kPsSolid;
  int width = 1;
  COLORREF color = 0;
  bool stock = false;
};

struct DcState {
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = Rgb(255, 255, 255);
  int bkMode = kOpaque;
  int stretchMode = kBlackOnWhite;
  cairo_region_t* clip = nullptr;  // device coordinates; null: no clip
  POINT windowOrg;
  POINT viewportOrg;
  POINT position;
};

struct DeviceContext {
  HBITMAP bitmap = nullptr;  // never null
  std::unique_ptr<Bitmap> stockBitmap;  // the 1 × 1 bitmap a new DC starts with
  DcState state;
  std::vector<DcState> saved;
};

// A Cairo image surface over a bitmap's pixels for the span of one drawing call. Cairo draws on the
// pixels in place, so drawing and direct writes to the bits see each other without copies.
class BitmapSurface {
 public:
  // format: CAIRO_FORMAT_ARGB32, or CAIRO_FORMAT_RGB24 to read the same pixels as opaque.
  explicit BitmapSurface(Bitmap& bitmap, cairo_format_t format = CAIRO_FORMAT_ARGB32);
  ~BitmapSurface();
  BitmapSurface(const BitmapSurface&) = delete;
  BitmapSurface& operator=(const BitmapSurface&) = delete;
  cairo_surface_t* get() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

// Logical to device coordinates, held at the ends of the int32 range.
POINT ToDevice(HDC hdc, POINT logical);
RECT ToDevice(HDC hdc, RECT logical);

// The bounds of the DC's surface in logical coordinates. Cairo keeps path coordinates as fixed-point
// numbers that reach only about 2^23 either way, so rectangles are cut to these bounds before Cairo
// sees them.
RECT LogicalSurfaceBounds(HDC hdc);
// Whether the logical box from (left, top) to (right, bottom), widened by margin on each side, meets
// the surface. Figures and text that do not are not handed to Cairo, whose fixed-point coordinates
// would wrap their far positions around onto the surface.
bool MeetsSurface(HDC hdc, int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t margin);

// A Cairo context on the bitmap selected into a DC, with the DC's clip and origin applied; drawing
// is finished when it goes away.
class DcCanvas {
 public:
  explicit DcCanvas(HDC hdc);
  ~DcCanvas();
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;
  cairo_t* cr() const { return cr_; }
  bool ok() const { return cr_ != nullptr; }

 private:
  std::optional<BitmapSurface> surface_;
  cairo_t* cr_ = nullptr;
};

// The dash pattern of a pen style (kPsDash, kPsDot, kPsDashDot, kPsDashDotDot; others are solid):
// dashes three widths long, dots and gaps one width.
void SetDashes(cairo_t* cr, int style, double width);

// Sets a COLORREF as the opaque source colour.
void SetSourceColor(cairo_t* cr, COLORREF color);

// The stock font a DC starts with.
HFONT DefaultGuiFont();

}  // namespace platform
