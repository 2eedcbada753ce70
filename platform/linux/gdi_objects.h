#pragma once
// What the drawing surface's handles point to, shared by its Cairo and Pango implementation files.
#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/device_context.h"

namespace platform {

// The pixels are a platform::Bitmap, the skin's bitmaps' layout, which Cairo draws on in place.
struct BitmapObject {
  std::unique_ptr<Bitmap> pixels;
  cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_ARGB32 over pixels, owned
  DeviceContext* selectedInto = nullptr;
};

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
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool stock = false;
};

struct DcState {
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  cairo_region_t* clip = nullptr;  // device coordinates; null: no clip
  POINT windowOrg;
  POINT viewportOrg;
  POINT position;
};

struct DeviceContext {
  HBITMAP bitmap = nullptr;
  HBITMAP stockBitmap = nullptr;  // the 1 × 1 bitmap a new DC starts with, owned
  DcState state;
  std::vector<DcState> saved;
};

// The surface a DC draws on (its selected bitmap's).
cairo_surface_t* SurfaceOf(HDC hdc);
// Logical to device coordinates.
POINT ToDevice(HDC hdc, POINT logical);
RECT ToDevice(HDC hdc, RECT logical);

// A Cairo context on a DC's surface with its clip and origin applied; drawing is finished (and
// the surface flushed, so that bits can be read) when it goes away.
class DcCanvas {
 public:
  explicit DcCanvas(HDC hdc);
  ~DcCanvas();
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;
  cairo_t* cr() const { return cr_; }
  bool ok() const { return cr_ != nullptr; }

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Sets a COLORREF as the opaque source colour.
void SetSourceColor(cairo_t* cr, COLORREF color);

// The stock font a DC starts with.
HFONT DefaultGuiFont();

}  // namespace platform
