#pragma once
// The device context: the drawing surface of windows and bitmaps, in the shape of the GDI calls, on
// premultiplied 32-bit pixels. Coordinates are logical: device = logical - window origin + viewport
// origin; clip regions are kept in device coordinates. Each call answers as the GDI call of its
// name does (false, 0 or null when it fails), and a DC is used by one thread at a time.
//
// Windows: GDI (CreateCompatibleDC, SelectObject, SaveDC, SetWindowOrgEx, SetViewportOrgEx,
// SelectClipRgn, GetClipBox, CreateSolidBrush, CreatePen, FillRect, LineTo, RoundRect, BitBlt,
// StretchBlt, GetTextMetricsW, GetCharABCWidthsW, TextOutW, DrawTextW) and msimg32's AlphaBlend,
// looked up at run time, in platform/win32/gdi/device_context.cpp and text.cpp. GDI writes alpha 0 on
// a 32-bit DIB, so on a bitmap of ours fills are written as pixels, the pixels GDI's figures touch
// are made opaque, and text is laid over the pixels with the coverage of GDI's grey glyphs drawn in
// a scratch surface. A DC over a window's DC draws with GDI alone.
// Linux: Cairo image surfaces, text laid out by Pango, in platform/linux/cairo/device_context.cpp
// and text.cpp.
#include <cstdint>
#include <string_view>

#include "platform/dib_section.h"
#include "platform/font_handle.h"
#include "platform/gdi_handles.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/region.h"

namespace platform {

// A DC that draws into a bitmap, compatible with the reference DC's device (null: the screen); it
// starts with a 1 × 1 bitmap selected, until the caller selects its own.
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC hdc);
// Finishes pending drawing so that bitmap bits can be read.
bool GdiFlush();

// Each returns the object that was selected before, or null when the object cannot be selected
// (a bitmap already selected into another DC, a null handle).
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap);
HFONT SelectObject(HDC hdc, HFONT font);
HBRUSH SelectObject(HDC hdc, HBRUSH brush);
HPEN SelectObject(HDC hdc, HPEN pen);
HBITMAP GetCurrentBitmap(HDC hdc);
HFONT GetCurrentFont(HDC hdc);
// The size in pixels of what the DC draws on (its bitmap or window client area).
SIZE GetSurfaceSize(HDC hdc);

// SaveDC returns the new depth (≥ 1) or 0; RestoreDC takes a depth or a negative count back.
int SaveDC(HDC hdc);
bool RestoreDC(HDC hdc, int saved);

bool SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old);
bool GetWindowOrgEx(HDC hdc, POINT* out);
bool OffsetWindowOrgEx(HDC hdc, int32_t dx, int32_t dy, POINT* old);
bool SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old);
bool GetViewportOrgEx(HDC hdc, POINT* out);

// Clipping. SelectClipRgn copies the region (null removes the clip). ExtSelectClipRgn combines it
// with the current clip (no clip counts as the whole surface). GetClipBox answers in logical
// coordinates and gives the surface bounds when there is no clip. GetClipRgn copies the clip into an
// existing region: 1 when there is a clip, 0 when there is none, -1 on error.
int SelectClipRgn(HDC hdc, HRGN region);
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
int IntersectClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int ExcludeClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int GetClipBox(HDC hdc, RECT* box);
int GetClipRgn(HDC hdc, HRGN region);

// Brushes and pens. Stock objects are never deleted.
inline constexpr int kWhiteBrush = 0;
inline constexpr int kBlackBrush = 4;
inline constexpr int kNullBrush = 5;
inline constexpr int kBlackPen = 7;
inline constexpr int kNullPen = 8;
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH StockBrush(int which);
bool DeleteObject(HBRUSH brush);

inline constexpr int kPsSolid = 0;
inline constexpr int kPsDash = 1;
inline constexpr int kPsDot = 2;
inline constexpr int kPsDashDot = 3;
inline constexpr int kPsDashDotDot = 4;
inline constexpr int kPsNull = 5;
HPEN CreatePen(int style, int width, COLORREF color);
HPEN StockPen(int which);
bool DeleteObject(HPEN pen);

// Fills with an opaque colour (alpha 255), inside the clip.
int FillRect(HDC hdc, const RECT& rect, HBRUSH brush);
// Fills with a premultiplied 32-bit colour value 0xAARRGGBB as it is stored, replacing the pixels
// (alpha 0 clears them): the raw fill that DIB code does by writing bits.
void FillPixels(HDC hdc, const RECT& rect, uint32_t premultipliedArgb);
bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* old);
bool LineTo(HDC hdc, int32_t x, int32_t y);
// Outline with the selected pen, inside filled with the selected brush (kNullBrush: not filled).
bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
               int32_t ellipseHeight);

// Block transfers. Raster operations: kSrcCopy copies the source pixels (alpha included);
// kCaptureBlt is accepted and has no further effect.
inline constexpr uint32_t kSrcCopy = 0x00CC0020;
inline constexpr uint32_t kCaptureBlt = 0x40000000;
inline constexpr uint32_t kBlackness = 0x00000042;
inline constexpr uint32_t kWhiteness = 0x00FF0062;
bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
            uint32_t rop);
// Stretch modes: kColorOnColor picks the nearest pixel; kHalftone filters (the high-quality path).
inline constexpr int kBlackOnWhite = 1;
inline constexpr int kWhiteOnBlack = 2;
inline constexpr int kColorOnColor = 3;
inline constexpr int kHalftone = 4;
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);

inline constexpr uint8_t kAcSrcOver = 0x00;
inline constexpr uint8_t kAcSrcAlpha = 0x01;
struct BLENDFUNCTION {
  uint8_t BlendOp = kAcSrcOver;
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 0;  // kAcSrcAlpha: the source has premultiplied per-pixel alpha
};
// Source-over blending, scaled like StretchBlt. Without kAcSrcAlpha the source counts as opaque and
// only the constant alpha applies. False for a source rectangle outside the source surface or a
// negative size, as in Windows.
bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
                int32_t srcWidth, int32_t srcHeight, BLENDFUNCTION blend);

// Text. Background modes; alignment is always the top-left of the text cell.
inline constexpr int kTransparent = 1;
inline constexpr int kOpaque = 2;
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);

bool GetTextMetricsW(HDC hdc, TEXTMETRICW* out);
bool GetTextExtentPoint32W(HDC hdc, std::u16string_view text, SIZE* out);
// A character's advance split into the space before its glyph (A), the glyph's width (B) and the
// space after it (C, negative when the glyph overhangs, as italics do); a blank glyph has B = 0.
struct ABC {
  int32_t abcA = 0;
  uint32_t abcB = 0;
  int32_t abcC = 0;
};
bool GetCharABCWidthsW(HDC hdc, char16_t first, char16_t last, ABC* out);
bool TextOutW(HDC hdc, int32_t x, int32_t y, std::u16string_view text);

// DrawText formats.
inline constexpr UINT kDtTop = 0x0;
inline constexpr UINT kDtLeft = 0x0;
inline constexpr UINT kDtCenter = 0x1;
inline constexpr UINT kDtRight = 0x2;
inline constexpr UINT kDtVCenter = 0x4;
inline constexpr UINT kDtBottom = 0x8;
inline constexpr UINT kDtWordBreak = 0x10;
inline constexpr UINT kDtSingleLine = 0x20;
inline constexpr UINT kDtExpandTabs = 0x40;
inline constexpr UINT kDtNoClip = 0x100;
inline constexpr UINT kDtCalcRect = 0x400;
inline constexpr UINT kDtNoPrefix = 0x800;
inline constexpr UINT kDtEditControl = 0x2000;
inline constexpr UINT kDtPathEllipsis = 0x4000;
inline constexpr UINT kDtEndEllipsis = 0x8000;
inline constexpr UINT kDtWordEllipsis = 0x40000;
// Draws (or with kDtCalcRect measures, setting rect's right and bottom) the text in the rectangle.
// Without kDtNoPrefix an ampersand underlines the next character and "&&" shows one ampersand.
// kDtVCenter and kDtBottom act on single-line text only. Returns the text height, 0 on failure.
int DrawTextW(HDC hdc, std::u16string_view text, RECT* rect, UINT format);

}  // namespace platform
