#include "platform/device_context.h"

#include <algorithm>
#include <cstddef>

#include "platform/win32/gdi/gdi_objects.h"

namespace platform {
namespace {

static_assert(kWhiteBrush == WHITE_BRUSH && kBlackBrush == BLACK_BRUSH && kNullBrush == NULL_BRUSH &&
              kBlackPen == BLACK_PEN && kNullPen == NULL_PEN);
static_assert(kPsSolid == PS_SOLID && kPsDash == PS_DASH && kPsDot == PS_DOT && kPsDashDot == PS_DASHDOT &&
              kPsDashDotDot == PS_DASHDOTDOT && kPsNull == PS_NULL);
static_assert(kSrcCopy == SRCCOPY && kCaptureBlt == CAPTUREBLT && kBlackness == BLACKNESS && kWhiteness == WHITENESS);
static_assert(kBlackOnWhite == BLACKONWHITE && kWhiteOnBlack == WHITEONBLACK && kColorOnColor == COLORONCOLOR &&
              kHalftone == HALFTONE);
static_assert(kAcSrcOver == AC_SRC_OVER && kAcSrcAlpha == AC_SRC_ALPHA);

// The opaque pixel value of a colour.
uint32_t OpaquePixel(COLORREF color) {
  return 0xFF000000u | (uint32_t{RedValue(color)} << 16) | (uint32_t{GreenValue(color)} << 8) | BlueValue(color);
}

::HRGN ToSystem(const RECT& r) { return ::CreateRectRgn(r.left, r.top, r.right, r.bottom); }

// The clip that drawing uses, as a new system region in device coordinates: the DC's clip within
// the surface, the whole surface without one.
::HRGN EffectiveClip(HDC hdc) {
  ::HRGN region = ToSystem(SurfaceBounds(hdc));
  ::HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  if (region && clip && ::GetClipRgn(hdc->native, clip) == 1) ::CombineRgn(region, region, clip, RGN_AND);
  if (clip) ::DeleteObject(clip);
  return region;
}

int KindOf(size_t rects) { return rects == 0 ? kNullRegion : rects == 1 ? kSimpleRegion : kComplexRegion; }

int ClipKind(HDC hdc) { return KindOf(ClipRects(hdc).size()); }

// Writes the pixel value into the device rectangle, within the clip.
void FillDevice(HDC hdc, const RECT& device, uint32_t value) {
  ::GdiFlush();
  Bitmap& bitmap = *hdc->bitmap;
  for (const RECT& clip : ClipRects(hdc)) {
    RECT r;
    if (!IntersectRect(&r, clip, device)) continue;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* row = bitmap.pixels() + static_cast<ptrdiff_t>(y) * bitmap.width();
      std::fill(row + r.left, row + r.right, value);
    }
  }
}

// Fills the logical rectangle with a pixel value on a bitmap of ours, or with its colour on a window.
void FillValue(HDC hdc, const RECT& logical, uint32_t value) {
  RECT device;
  if (!IntersectRect(&device, ToDevice(hdc, logical), SurfaceBounds(hdc))) return;
  if (hdc->bitmap) {
    FillDevice(hdc, device, value);
    return;
  }
  // A window keeps no alpha: the colour is what shows.
  const POINT offset = DeviceOffset(hdc);
  const ::RECT r{HeldToInt32(int64_t{device.left} - offset.x), HeldToInt32(int64_t{device.top} - offset.y),
                 HeldToInt32(int64_t{device.right} - offset.x), HeldToInt32(int64_t{device.bottom} - offset.y)};
  ::HBRUSH brush = ::CreateSolidBrush(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
  if (!brush) return;
  ::FillRect(hdc->native, &r, brush);
  ::DeleteObject(brush);
}

HPEN CurrentPen(HDC hdc) { return hdc->selection.pen ? hdc->selection.pen : StockPen(kBlackPen); }

// The device rectangle that a figure from (left, top) to (right, bottom) with the DC's pen may touch.
RECT FigureArea(HDC hdc, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t reach = std::max(1, CurrentPen(hdc)->width) + 1;
  const POINT offset = DeviceOffset(hdc);
  return RECT{
      HeldToInt32(std::min(left, right) + offset.x - reach), HeldToInt32(std::min(top, bottom) + offset.y - reach),
      HeldToInt32(std::max(left, right) + offset.x + reach), HeldToInt32(std::max(top, bottom) + offset.y + reach)};
}

// The system's StretchBlt with the DC's stretch mode as the contract reads it: every mode but
// kHalftone picks the nearest pixel (GDI's black-on-white and white-on-black merge the pixels they
// drop, which turns a colour image dark or light).
bool SystemStretch(::HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, ::HDC src, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh) {
  bool done;
  if (w == sw && h == sh) {
    done = ::BitBlt(dest, x, y, w, h, src, sx, sy, SRCCOPY);
  } else {
    const int mode = ::GetStretchBltMode(dest);
    if (mode != HALFTONE) ::SetStretchBltMode(dest, COLORONCOLOR);
    done = ::StretchBlt(dest, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY);
    if (mode != HALFTONE) ::SetStretchBltMode(dest, mode);
  }
  // The pixels are read directly next: nothing may wait in GDI's batch.
  ::GdiFlush();
  return done;
}

// One axis of a transfer: the destination span [d, d + dl) in logical coordinates of the
// destination and the source span [s, s + sl) in device coordinates of the source, 64-bit.
struct Span {
  int64_t d;
  int64_t dl;
  int64_t s;
  int64_t sl;
};

// The part of the span whose source lies inside [0, extent), with its destination scaled alike;
// false when there is none.
bool InsideSource(Span& span, int64_t extent) {
  const int64_t from = std::max<int64_t>(span.s, 0);
  const int64_t to = std::min<int64_t>(span.s + span.sl, extent);
  if (from >= to) return false;
  const int64_t d0 = span.d + (from - span.s) * span.dl / span.sl;
  const int64_t d1 = span.d + (to - span.s) * span.dl / span.sl;
  span = Span{d0, d1 - d0, from, to - from};
  return span.dl > 0;
}

// An unscaled span is cut to the destination's visible range [lo, hi), so that no coordinate GDI
// sees lies beyond that range; a scaled one is left whole (its scale would change otherwise).
bool CutToVisible(Span& span, int64_t lo, int64_t hi) {
  if (span.dl != span.sl) return true;
  const int64_t from = std::max(span.d, lo);
  const int64_t to = std::min(span.d + span.dl, hi);
  if (from >= to) return false;
  span.s += from - span.d;
  span = Span{from, to - from, span.s, to - from};
  return true;
}

// The logical bounds of the destination's surface.
RECT LogicalBounds(HDC hdc) {
  const RECT device = SurfaceBounds(hdc);
  const POINT offset = DeviceOffset(hdc);
  return RECT{HeldToInt32(int64_t{device.left} - offset.x), HeldToInt32(int64_t{device.top} - offset.y),
              HeldToInt32(int64_t{device.right} - offset.x), HeldToInt32(int64_t{device.bottom} - offset.y)};
}

// Fills what lies in the destination rectangle (logical) but outside the inner one with
// transparent pixels: the source had nothing there.
void ClearAround(HDC dest, const RECT& outer, const RECT& inner) {
  const RECT strips[] = {
      {outer.left, outer.top, inner.left, outer.bottom},
      {inner.right, outer.top, outer.right, outer.bottom},
      {inner.left, outer.top, inner.right, inner.top},
      {inner.left, inner.bottom, inner.right, outer.bottom},
  };
  for (const RECT& strip : strips) {
    if (!IsRectEmpty(strip)) FillValue(dest, strip, 0);
  }
}

// Copies the source part into a scratch surface of its own; with opaque, every pixel's alpha set to
// 255.
bool CopyPart(const ScratchSurface& part, ::HDC src, int32_t sx, int32_t sy, bool opaque) {
  if (!part.ok() || !::BitBlt(part.dc(), 0, 0, part.width(), part.height(), src, sx, sy, SRCCOPY)) return false;
  ::GdiFlush();
  if (opaque) {
    uint32_t* pixels = part.pixels();
    const size_t count = static_cast<size_t>(part.width()) * static_cast<size_t>(part.height());
    for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
  }
  return true;
}

// GDI's halftone filter writes alpha 0: the alpha channel is filtered the same way as a grey image of
// its own and put back, within what the destination can show.
bool HalftoneOntoBitmap(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, const ScratchSurface& part) {
  RECT shown;
  if (!IntersectRect(&shown, RECT{x, y, HeldToInt32(int64_t{x} + w), HeldToInt32(int64_t{y} + h)},
                     LogicalBounds(dest))) {
    return true;
  }
  const ScratchSurface alpha(part.width(), part.height());
  const ScratchSurface colour(Width(shown), Height(shown));
  const ScratchSurface coverage(Width(shown), Height(shown));
  if (!alpha.ok() || !colour.ok() || !coverage.ok()) return false;
  const size_t count = static_cast<size_t>(part.width()) * static_cast<size_t>(part.height());
  for (size_t i = 0; i < count; ++i) alpha.pixels()[i] = (part.pixels()[i] >> 24) * 0x010101u;
  for (const ScratchSurface* out : {&colour, &coverage}) {
    ::SetStretchBltMode(out->dc(), HALFTONE);
    ::SetBrushOrgEx(out->dc(), 0, 0, nullptr);
  }
  // Where the whole stretched part starts, seen from the first pixel shown.
  const int32_t fromX = HeldToInt32(int64_t{x} - shown.left);
  const int32_t fromY = HeldToInt32(int64_t{y} - shown.top);
  if (!::StretchBlt(colour.dc(), fromX, fromY, w, h, part.dc(), 0, 0, part.width(), part.height(), SRCCOPY) ||
      !::StretchBlt(coverage.dc(), fromX, fromY, w, h, alpha.dc(), 0, 0, part.width(), part.height(), SRCCOPY)) {
    return false;
  }
  ::GdiFlush();
  const size_t shownCount = static_cast<size_t>(colour.width()) * static_cast<size_t>(colour.height());
  for (size_t i = 0; i < shownCount; ++i) {
    const uint32_t a = (coverage.pixels()[i] >> 8) & 0xFF;
    const uint32_t p = colour.pixels()[i];
    // Premultiplied: no channel above the alpha.
    colour.pixels()[i] =
        (a << 24) | (std::min((p >> 16) & 0xFF, a) << 16) | (std::min((p >> 8) & 0xFF, a) << 8) | std::min(p & 0xFF, a);
  }
  return SystemStretch(dest->native, shown.left, shown.top, colour.width(), colour.height(), colour.dc(), 0, 0,
                       colour.width(), colour.height());
}

// Draws a figure with the DC's pen and brush, its pixels made opaque on a bitmap of ours. The gaps
// of a dashed pen stay as they were: GDI would fill them with the background colour in the opaque
// background mode, which the drawing surface keeps for text.
template <typename Draw>
bool DrawFigure(HDC hdc, const RECT& area, Draw draw) {
  const int mode = ::SetBkMode(hdc->native, TRANSPARENT);
  bool drawn = true;
  DrawOpaque(hdc, area, [&] { drawn = draw(); });
  ::SetBkMode(hdc->native, mode);
  return drawn;
}

}  // namespace

AlphaBlendCall SystemAlphaBlend() {
  static const AlphaBlendCall call = [] {
    ::HMODULE module = ::LoadLibraryW(L"msimg32.dll");
    if (!module) return AlphaBlendCall{nullptr};
    // GetProcAddress answers one generic function type; the detour through void(*)() tells the
    // compiler that the real type is known to us.
    return reinterpret_cast<AlphaBlendCall>(reinterpret_cast<void (*)()>(::GetProcAddress(module, "AlphaBlend")));
  }();
  return call;
}

::HDC NativeDC(HDC hdc) { return hdc ? hdc->native : nullptr; }

POINT DeviceOffset(HDC hdc) {
  ::POINT window{};
  ::POINT viewport{};
  ::GetWindowOrgEx(hdc->native, &window);
  ::GetViewportOrgEx(hdc->native, &viewport);
  return POINT{HeldToInt32(int64_t{viewport.x} - window.x), HeldToInt32(int64_t{viewport.y} - window.y)};
}

POINT ToDevice(HDC hdc, POINT p) {
  ::POINT window{};
  ::POINT viewport{};
  ::GetWindowOrgEx(hdc->native, &window);
  ::GetViewportOrgEx(hdc->native, &viewport);
  return POINT{HeldToInt32(int64_t{p.x} - window.x + viewport.x), HeldToInt32(int64_t{p.y} - window.y + viewport.y)};
}

RECT ToDevice(HDC hdc, RECT r) {
  const POINT topLeft = ToDevice(hdc, POINT{r.left, r.top});
  const POINT bottomRight = ToDevice(hdc, POINT{r.right, r.bottom});
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT SurfaceBounds(HDC hdc) {
  if (hdc->bitmap) return RECT{0, 0, hdc->bitmap->width(), hdc->bitmap->height()};
  return RECT{0, 0, hdc->windowSize.cx, hdc->windowSize.cy};
}

std::vector<RECT> ClipRects(HDC hdc) {
  ::HRGN region = EffectiveClip(hdc);
  if (!region) return {};
  std::vector<RECT> rects = NativeRegionRects(region);
  ::DeleteObject(region);
  return rects;
}

RECT ClipBounds(HDC hdc) {
  RECT box;
  for (const RECT& r : ClipRects(hdc)) UnionRect(&box, box, r);
  return box;
}

ScratchSurface::ScratchSurface(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  void* bits = nullptr;
  bitmap_ = CreateTopDownDib(width, height, &bits);
  if (!bitmap_) return;
  dc_ = ::CreateCompatibleDC(nullptr);
  if (!dc_) return;
  old_ = ::SelectObject(dc_, bitmap_);
  bits_ = static_cast<uint32_t*>(bits);
}

ScratchSurface::~ScratchSurface() {
  if (dc_) {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
  }
  if (bitmap_) ::DeleteObject(bitmap_);
}

OpaqueRepair::OpaqueRepair(Bitmap& bitmap, const RECT& area) : bitmap_(bitmap), area_(area) {
  ::GdiFlush();
  before_.reserve(static_cast<size_t>(Width(area)) * static_cast<size_t>(Height(area)));
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint32_t* row = bitmap.pixels() + static_cast<ptrdiff_t>(y) * bitmap.width();
    for (int32_t x = area.left; x < area.right; ++x) {
      before_.push_back(row[x]);
      row[x] |= 0xFF000000u;  // GDI's drawing shows where alpha stops being 255
    }
  }
}

void OpaqueRepair::Finish() {
  ::GdiFlush();
  size_t i = 0;
  for (int32_t y = area_.top; y < area_.bottom; ++y) {
    uint32_t* row = bitmap_.pixels() + static_cast<ptrdiff_t>(y) * bitmap_.width();
    for (int32_t x = area_.left; x < area_.right; ++x, ++i) {
      const uint32_t marked = before_[i] | 0xFF000000u;
      row[x] = row[x] != marked ? (row[x] | 0xFF000000u) : before_[i];
    }
  }
}

HDC CreateCompatibleDC(HDC reference) {
  ::HDC native = ::CreateCompatibleDC(reference ? reference->native : nullptr);
  if (!native) return nullptr;
  std::unique_ptr<Bitmap> stock = Bitmap::Create(1, 1);
  if (!stock || !::SelectObject(native, NativeBitmap(*stock))) {
    ::DeleteDC(native);
    return nullptr;
  }
  auto* dc = new DeviceContext;
  dc->native = native;
  dc->ownsNative = true;
  dc->stockBitmap = std::move(stock);
  dc->bitmap = dc->stockBitmap.get();
  dc->bitmap->setSelectedInto(dc);
  dc->selection = DcSelection{nullptr, StockBrush(kWhiteBrush), StockPen(kBlackPen), 0};
  SelectObject(dc, DefaultGuiFont());
  return dc;
}

namespace {

// Ours over a system DC that another owner keeps: its state is saved, to be given back on release,
// and it starts with the objects a new DC of ours has.
HDC WrapForeignDC(::HDC native, SIZE windowSize, HBITMAP bitmap) {
  if (!native) return nullptr;
  const int level = ::SaveDC(native);
  if (level == 0) return nullptr;
  auto* dc = new DeviceContext;
  dc->native = native;
  dc->windowSize = windowSize;
  dc->bitmap = bitmap;
  if (bitmap) bitmap->setSelectedInto(dc);
  dc->baseLevel = level;
  dc->selection = DcSelection{nullptr, StockBrush(kWhiteBrush), StockPen(kBlackPen), level};
  ::SelectObject(native, ::GetStockObject(WHITE_BRUSH));
  ::SelectObject(native, ::GetStockObject(BLACK_PEN));
  SelectObject(dc, DefaultGuiFont());
  return dc;
}

}  // namespace

HDC WrapWindowDC(::HDC native, SIZE clientSize) { return WrapForeignDC(native, clientSize, nullptr); }

HDC WrapLentDC(::HDC native, HBITMAP bitmap) {
  if (!bitmap || bitmap->selectedInto()) return nullptr;
  return WrapForeignDC(native, SIZE{}, bitmap);
}

void ReleaseWindowDC(HDC hdc) {
  if (!hdc || hdc->ownsNative) return;
  // Our objects leave the system DC before the caller ends it.
  ::RestoreDC(hdc->native, hdc->baseLevel);
  if (hdc->bitmap) hdc->bitmap->setSelectedInto(nullptr);
  delete hdc;
}

bool DeleteDC(HDC hdc) {
  if (!hdc || !hdc->ownsNative) return false;
  hdc->bitmap->setSelectedInto(nullptr);
  ::DeleteDC(hdc->native);
  delete hdc;
  return true;
}

bool GdiFlush() { return ::GdiFlush(); }

HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
  if (!hdc || !bitmap || !hdc->bitmap) return nullptr;
  if (bitmap->selectedInto() && bitmap->selectedInto() != hdc) return nullptr;
  if (!::SelectObject(hdc->native, NativeBitmap(*bitmap))) return nullptr;
  HBITMAP old = hdc->bitmap;
  old->setSelectedInto(nullptr);
  bitmap->setSelectedInto(hdc);
  hdc->bitmap = bitmap;
  return old;
}

HFONT SelectObject(HDC hdc, HFONT font) {
  if (!hdc || !font || !::SelectObject(hdc->native, font->native)) return nullptr;
  HFONT old = hdc->selection.font ? hdc->selection.font : DefaultGuiFont();
  hdc->selection.font = font;
  return old;
}

HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
  if (!hdc || !brush || !::SelectObject(hdc->native, brush->native)) return nullptr;
  HBRUSH old = hdc->selection.brush;
  hdc->selection.brush = brush;
  return old;
}

HPEN SelectObject(HDC hdc, HPEN pen) {
  if (!hdc || !pen || !::SelectObject(hdc->native, pen->native)) return nullptr;
  HPEN old = hdc->selection.pen;
  hdc->selection.pen = pen;
  return old;
}

HBITMAP GetCurrentBitmap(HDC hdc) { return hdc ? hdc->bitmap : nullptr; }

HFONT GetCurrentFont(HDC hdc) { return hdc ? (hdc->selection.font ? hdc->selection.font : DefaultGuiFont()) : nullptr; }

SIZE GetSurfaceSize(HDC hdc) {
  if (!hdc) return SIZE{};
  const RECT b = SurfaceBounds(hdc);
  return SIZE{b.right, b.bottom};
}

int SaveDC(HDC hdc) {
  if (!hdc) return 0;
  const int level = ::SaveDC(hdc->native);
  if (level == 0) return 0;
  DcSelection saved = hdc->selection;
  saved.nativeLevel = level;
  hdc->saved.push_back(saved);
  return static_cast<int>(hdc->saved.size());
}

bool RestoreDC(HDC hdc, int saved) {
  if (!hdc) return false;
  const int depth = static_cast<int>(hdc->saved.size());
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth) return false;
  const DcSelection& restored = hdc->saved[static_cast<size_t>(target - 1)];
  if (!::RestoreDC(hdc->native, restored.nativeLevel)) return false;
  // GDI puts back the bitmap selected at the save as well; ours is not part of the saved state.
  if (hdc->bitmap) ::SelectObject(hdc->native, NativeBitmap(*hdc->bitmap));
  const int level = hdc->selection.nativeLevel;
  hdc->selection = restored;
  hdc->selection.nativeLevel = level;
  hdc->saved.resize(static_cast<size_t>(target - 1));
  return true;
}

bool SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  ::POINT before{};
  if (!hdc || !::SetWindowOrgEx(hdc->native, x, y, &before)) return false;
  if (old) *old = POINT{before.x, before.y};
  return true;
}

bool GetWindowOrgEx(HDC hdc, POINT* out) {
  ::POINT p{};
  if (!hdc || !out || !::GetWindowOrgEx(hdc->native, &p)) return false;
  *out = POINT{p.x, p.y};
  return true;
}

bool SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  ::POINT before{};
  if (!hdc || !::SetViewportOrgEx(hdc->native, x, y, &before)) return false;
  if (old) *old = POINT{before.x, before.y};
  return true;
}

bool GetViewportOrgEx(HDC hdc, POINT* out) {
  ::POINT p{};
  if (!hdc || !out || !::GetViewportOrgEx(hdc->native, &p)) return false;
  *out = POINT{p.x, p.y};
  return true;
}

int SelectClipRgn(HDC hdc, HRGN region) {
  if (!hdc || ::SelectClipRgn(hdc->native, region ? region->native : nullptr) == ERROR) return kError;
  return ClipKind(hdc);
}

// No clip counts as the whole surface, whichever the mode: GDI would take the region alone.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  if (!hdc) return kError;
  if (mode == kRgnCopy) return SelectClipRgn(hdc, region);
  if (!region || mode < kRgnAnd || mode > kRgnDiff) return kError;
  ::HRGN current = EffectiveClip(hdc);
  if (!current) return kError;
  int kind = ::CombineRgn(current, current, region->native, mode);
  if (kind != ERROR) kind = ::SelectClipRgn(hdc->native, current);
  ::DeleteObject(current);
  return kind == ERROR ? kError : ClipKind(hdc);
}

int GetClipBox(HDC hdc, RECT* box) {
  if (!hdc || !box) return kError;
  if (!hdc->bitmap) {
    // A window's DC: the system knows what of the window may be painted (the update region).
    ::RECT r{};
    const int kind = ::GetClipBox(hdc->native, &r);
    *box = kind == NULLREGION ? RECT{} : RECT{r.left, r.top, r.right, r.bottom};
    return kind;
  }
  const std::vector<RECT> rects = ClipRects(hdc);
  RECT extents;
  for (const RECT& r : rects) UnionRect(&extents, extents, r);
  const POINT offset = DeviceOffset(hdc);
  *box = rects.empty()
             ? RECT{}
             : RECT{HeldToInt32(int64_t{extents.left} - offset.x), HeldToInt32(int64_t{extents.top} - offset.y),
                    HeldToInt32(int64_t{extents.right} - offset.x), HeldToInt32(int64_t{extents.bottom} - offset.y)};
  return KindOf(rects.size());
}

int GetClipRgn(HDC hdc, HRGN region) {
  if (!hdc || !region) return -1;
  return ::GetClipRgn(hdc->native, region->native);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  ::HBRUSH native = ::CreateSolidBrush(color & 0x00FFFFFF);
  if (!native) return nullptr;
  auto* brush = new BrushObject;
  brush->native = native;
  brush->color = color & 0x00FFFFFF;
  return brush;
}

HBRUSH StockBrush(int which) {
  static BrushObject white{static_cast<::HBRUSH>(::GetStockObject(WHITE_BRUSH)), Rgb(255, 255, 255), false, true};
  static BrushObject black{static_cast<::HBRUSH>(::GetStockObject(BLACK_BRUSH)), Rgb(0, 0, 0), false, true};
  static BrushObject none{static_cast<::HBRUSH>(::GetStockObject(NULL_BRUSH)), 0, true, true};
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
  ::DeleteObject(brush->native);
  delete brush;
  return true;
}

namespace {

// GDI draws a dashed pen wider than a pixel as a solid line unless it is geometric, whose dashes grow
// with its width.
::HPEN SystemPen(int style, int width, COLORREF color) {
  if (width <= 1 || style < kPsDash || style > kPsDashDotDot) return ::CreatePen(style, width, color);
  const ::LOGBRUSH brush{BS_SOLID, color, 0};
  return ::ExtCreatePen(PS_GEOMETRIC | static_cast<DWORD>(style) | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                        static_cast<DWORD>(width), &brush, 0, nullptr);
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  ::HPEN native = SystemPen(style, width, color & 0x00FFFFFF);
  if (!native) return nullptr;
  auto* pen = new PenObject;
  pen->native = native;
  pen->style = style;
  pen->width = width;
  pen->color = color & 0x00FFFFFF;
  return pen;
}

HPEN StockPen(int which) {
  static PenObject black{static_cast<::HPEN>(::GetStockObject(BLACK_PEN)), kPsSolid, 1, Rgb(0, 0, 0), true};
  static PenObject none{static_cast<::HPEN>(::GetStockObject(NULL_PEN)), kPsNull, 1, 0, true};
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
  ::DeleteObject(pen->native);
  delete pen;
  return true;
}

int FillRect(HDC hdc, const RECT& rect, HBRUSH brush) {
  if (!hdc || !brush) return 0;
  if (!brush->null && !IsRectEmpty(rect)) FillValue(hdc, rect, OpaquePixel(brush->color));
  return 1;
}

void FillPixels(HDC hdc, const RECT& rect, uint32_t premultipliedArgb) {
  if (!hdc || IsRectEmpty(rect)) return;
  FillValue(hdc, rect, premultipliedArgb);
}

bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  ::POINT before{};
  if (!hdc || !::MoveToEx(hdc->native, x, y, &before)) return false;
  if (old) *old = POINT{before.x, before.y};
  return true;
}

bool LineTo(HDC hdc, int32_t x, int32_t y) {
  if (!hdc) return false;
  ::POINT from{};
  ::GetCurrentPositionEx(hdc->native, &from);
  DrawFigure(hdc, FigureArea(hdc, from.x, from.y, x, y), [&] { return ::LineTo(hdc->native, x, y) != FALSE; });
  // The position moves even where nothing of the line could be seen (and no LineTo ran).
  ::MoveToEx(hdc->native, x, y, nullptr);
  return true;
}

bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!hdc) return false;
  return DrawFigure(hdc, FigureArea(hdc, left, top, right, bottom),
                    [&] { return ::Rectangle(hdc->native, left, top, right, bottom) != FALSE; });
}

bool RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
               int32_t ellipseHeight) {
  if (!hdc) return false;
  return DrawFigure(hdc, FigureArea(hdc, left, top, right, bottom), [&] {
    return ::RoundRect(hdc->native, left, top, right, bottom, ellipseWidth, ellipseHeight) != FALSE;
  });
}

int SetStretchBltMode(HDC hdc, int mode) {
  if (!hdc || mode < kBlackOnWhite || mode > kHalftone) return 0;
  const int old = ::SetStretchBltMode(hdc->native, mode);
  // Halftoning reads the brush origin, which GDI asks to be set after the mode.
  if (mode == kHalftone) ::SetBrushOrgEx(hdc->native, 0, 0, nullptr);
  return old;
}

int GetStretchBltMode(HDC hdc) { return hdc ? ::GetStretchBltMode(hdc->native) : 0; }

// A source part beyond the source's pixels reads as transparent there, and only the part is read
// when scaling: GDI is handed the part that lies inside the source, and what the rest maps to is
// cleared.
bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
                int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  if (!dest || !src || (rop & ~kCaptureBlt) != kSrcCopy) return false;
  if (width == 0 || height == 0) return true;
  if (width < 0 || height < 0 || srcWidth <= 0 || srcHeight <= 0) return false;
  if (!src->bitmap)
    return ::StretchBlt(dest->native, x, y, width, height, src->native, srcX, srcY, srcWidth, srcHeight, SRCCOPY);
  const POINT offset = DeviceOffset(src);
  Span h{x, width, int64_t{srcX} + offset.x, srcWidth};
  Span v{y, height, int64_t{srcY} + offset.y, srcHeight};
  const RECT whole{x, y, HeldToInt32(int64_t{x} + width), HeldToInt32(int64_t{y} + height)};
  if (!InsideSource(h, src->bitmap->width()) || !InsideSource(v, src->bitmap->height())) {
    FillValue(dest, whole, 0);
    return true;
  }
  ClearAround(dest, whole, RECT{HeldToInt32(h.d), HeldToInt32(v.d), HeldToInt32(h.d + h.dl), HeldToInt32(v.d + v.dl)});
  const RECT visible = LogicalBounds(dest);
  if (!CutToVisible(h, visible.left, visible.right) || !CutToVisible(v, visible.top, visible.bottom)) return true;
  // Source coordinates back in the source's logical space.
  const int32_t sx = static_cast<int32_t>(h.s - offset.x);
  const int32_t sy = static_cast<int32_t>(v.s - offset.y);
  const int32_t dx = HeldToInt32(h.d);
  const int32_t dy = HeldToInt32(v.d);
  const int32_t dw = HeldToInt32(h.dl);
  const int32_t dh = HeldToInt32(v.dl);
  const int32_t sw = static_cast<int32_t>(h.sl);
  const int32_t sh = static_cast<int32_t>(v.sl);
  const bool scaled = dw != sw || dh != sh;
  // A filter would read the pixels beside the part, and a scaled copy within one bitmap would read
  // pixels it already wrote: both read a copy of the part instead.
  const bool halftone = GetStretchBltMode(dest) == kHalftone;
  if (scaled && (src->bitmap == dest->bitmap || halftone)) {
    const ScratchSurface part(sw, sh);
    if (!CopyPart(part, src->native, sx, sy, false)) return false;
    if (halftone && dest->bitmap) return HalftoneOntoBitmap(dest, dx, dy, dw, dh, part);
    return SystemStretch(dest->native, dx, dy, dw, dh, part.dc(), 0, 0, sw, sh);
  }
  return SystemStretch(dest->native, dx, dy, dw, dh, src->native, sx, sy, sw, sh);
}

bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
                int32_t srcWidth, int32_t srcHeight, BLENDFUNCTION blend) {
  if (!dest || !src || blend.BlendOp != kAcSrcOver) return false;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return false;
  const RECT bounds = SurfaceBounds(src);
  const POINT from = ToDevice(src, POINT{srcX, srcY});
  if (from.x < 0 || from.y < 0 || int64_t{from.x} + srcWidth > bounds.right ||
      int64_t{from.y} + srcHeight > bounds.bottom) {
    return false;
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return true;
  const AlphaBlendCall call = SystemAlphaBlend();
  if (!call) return false;
  Span h{x, width, srcX, srcWidth};
  Span v{y, height, srcY, srcHeight};
  const RECT visible = LogicalBounds(dest);
  if (!CutToVisible(h, visible.left, visible.right) || !CutToVisible(v, visible.top, visible.bottom)) return true;
  const auto dx = static_cast<int>(h.d);
  const auto dy = static_cast<int>(v.d);
  const auto dw = static_cast<int>(h.dl);
  const auto dh = static_cast<int>(v.dl);
  const auto sw = static_cast<int>(h.sl);
  const auto sh = static_cast<int>(v.sl);
  ::BLENDFUNCTION system{AC_SRC_OVER, 0, blend.SourceConstantAlpha, AC_SRC_ALPHA};
  bool done;
  if (blend.AlphaFormat & kAcSrcAlpha) {
    done =
        call(dest->native, dx, dy, dw, dh, src->native, static_cast<int>(h.s), static_cast<int>(v.s), sw, sh, system);
  } else {
    // Without per-pixel alpha the source counts as opaque, where GDI would still blend the source's
    // alpha byte into the destination's: the part is read with alpha 255.
    const ScratchSurface part(sw, sh);
    if (!CopyPart(part, src->native, static_cast<int32_t>(h.s), static_cast<int32_t>(v.s), true)) return false;
    done = call(dest->native, dx, dy, dw, dh, part.dc(), 0, 0, sw, sh, system);
  }
  ::GdiFlush();
  return done;
}

}  // namespace platform
