#pragma once
// What the drawing surface's handles point to on GDI, shared by the win32 implementation files (and
// only by them: this header includes <windows.h>). Each object of ours wraps the system's object;
// the state that GDI keeps on the system DC (origins, clip, colours, modes) lives there, and ours
// adds what GDI cannot answer for our handles: the font, brush and pen wrappers selected, and the
// bitmap of ours behind a memory DC.
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "platform/font_handle.h"
#include "platform/region.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

struct RegionObject {
  ::HRGN native = nullptr;  // owned
};

struct FontObject {
  LOGFONTW logFont;          // as the caller described it (the face filled in)
  ::HFONT native = nullptr;  // owned
};

struct BrushObject {
  ::HBRUSH native = nullptr;  // owned unless stock
  COLORREF color = 0;
  bool null = false;
  bool stock = false;
};

struct PenObject {
  ::HPEN native = nullptr;  // owned unless stock
  int style = kPsSolid;
  int width = 1;
  COLORREF color = 0;
  bool stock = false;
};

// The wrappers selected into a DC: GDI keeps the system objects, we keep ours beside them so that
// SelectObject can answer our handle for the one it replaces.
struct DcSelection {
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  int nativeLevel = 0;  // the system DC's SaveDC level this selection was saved at
};

struct DeviceContext {
  ::HDC native = nullptr;
  bool ownsNative = false;              // a memory DC of ours; false over a window's DC
  HBITMAP bitmap = nullptr;             // null over a window's DC
  std::unique_ptr<Bitmap> stockBitmap;  // the 1 × 1 bitmap a new memory DC starts with
  SIZE windowSize;                      // the client area, over a window's DC
  int baseLevel = 0;                    // the system DC's SaveDC level when ours began
  DcSelection selection;
  std::vector<DcSelection> saved;
};

// The system DC behind ours.
::HDC NativeDC(HDC hdc);
// The DIB section that owns the bitmap's pixels.
::HBITMAP NativeBitmap(const Bitmap& b);
// A bitmap of ours over the pixels of a top-down 32-bit DIB section that another owner keeps (and
// deletes): rows of width pixels from bits on. Null for no section, no pixels or a side out of range.
std::unique_ptr<Bitmap> LentBitmap(::HBITMAP dib, uint32_t* bits, int width, int height);
// A new top-down 32-bit DIB section of zeroed pixels, with *bits at its first; null (and *bits null)
// when the system gives none.
::HBITMAP CreateTopDownDib(int width, int height, void** bits);
// The system region behind ours.
::HRGN NativeRegion(HRGN region);
// The system font behind ours.
::HFONT NativeFont(HFONT font);
// A system region's rectangles in band order; none when the region cannot be read.
std::vector<RECT> NativeRegionRects(::HRGN region);

// A DC of ours over a window's system DC (from BeginPaint or GetDC) whose client area is
// clientSize; drawing goes straight to the window. ReleaseWindowDC frees ours only: the caller then
// ends the system DC (EndPaint / ReleaseDC).
HDC WrapWindowDC(::HDC native, SIZE clientSize);
// A DC of ours over a system memory DC that another owner keeps, with `bitmap` standing for the
// DIB section selected into it (a LentBitmap of that section, kept by the caller until the DC is
// released); drawing goes to the bitmap's pixels. Freed by ReleaseWindowDC likewise.
HDC WrapLentDC(::HDC native, HBITMAP bitmap);
void ReleaseWindowDC(HDC hdc);

// The stock font a DC starts with: the icon-title font.
HFONT DefaultGuiFont();

using AlphaBlendCall = BOOL(WINAPI*)(::HDC, int, int, int, int, ::HDC, int, int, int, int, ::BLENDFUNCTION);
// msimg32's AlphaBlend, looked up once; null when the system has none.
AlphaBlendCall SystemAlphaBlend();

// Logical to device coordinates of a DC, worked out in 64 bits and held at the ends of the int32
// range.
POINT ToDevice(HDC hdc, POINT logical);
RECT ToDevice(HDC hdc, RECT logical);
// Device minus logical: what ToDevice adds.
POINT DeviceOffset(HDC hdc);
// The bounds of what the DC draws on, in device coordinates.
RECT SurfaceBounds(HDC hdc);
// The device rectangles that drawing may touch: the clip (whole surface without one) within the
// surface.
std::vector<RECT> ClipRects(HDC hdc);
// The bounding box of ClipRects, empty when nothing may be drawn.
RECT ClipBounds(HDC hdc);

// A scratch 32-bit top-down DIB section selected into a memory DC of its own, for one drawing call.
class ScratchSurface {
 public:
  ScratchSurface(int width, int height);
  ~ScratchSurface();
  ScratchSurface(const ScratchSurface&) = delete;
  ScratchSurface& operator=(const ScratchSurface&) = delete;
  bool ok() const { return dc_ != nullptr && bits_ != nullptr; }
  ::HDC dc() const { return dc_; }
  uint32_t* pixels() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  ::HDC dc_ = nullptr;
  ::HBITMAP bitmap_ = nullptr;
  ::HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// Runs GDI drawing that writes opaque colours (pens, brushes) on a DC over a bitmap of ours within
// the device rectangle `area`, and gives the pixels it drew alpha 255: GDI writes alpha 0 on a
// 32-bit DIB. Pixels GDI left alone keep their value, alpha included.
template <typename Draw>
void DrawOpaque(HDC hdc, RECT area, Draw draw);

// The implementation of DrawOpaque, on the pixels of area before and after the drawing.
class OpaqueRepair {
 public:
  OpaqueRepair(Bitmap& bitmap, const RECT& area);
  void Finish();

 private:
  Bitmap& bitmap_;
  RECT area_;
  std::vector<uint32_t> before_;
};

template <typename Draw>
void DrawOpaque(HDC hdc, RECT area, Draw draw) {
  if (!hdc->bitmap) {
    draw();
    return;
  }
  RECT part;
  if (!IntersectRect(&part, area, ClipBounds(hdc))) return;
  OpaqueRepair repair(*hdc->bitmap, part);
  draw();
  repair.Finish();
}

}  // namespace platform
