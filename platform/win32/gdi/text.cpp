#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "platform/device_context.h"
#include "platform/win32/gdi/gdi_objects.h"

namespace platform {
namespace {

static_assert(kTransparent == TRANSPARENT && kOpaque == OPAQUE);
static_assert(kDtTop == DT_TOP && kDtLeft == DT_LEFT && kDtCenter == DT_CENTER && kDtRight == DT_RIGHT &&
              kDtVCenter == DT_VCENTER && kDtBottom == DT_BOTTOM && kDtWordBreak == DT_WORDBREAK &&
              kDtSingleLine == DT_SINGLELINE && kDtExpandTabs == DT_EXPANDTABS && kDtNoClip == DT_NOCLIP &&
              kDtCalcRect == DT_CALCRECT && kDtNoPrefix == DT_NOPREFIX && kDtEditControl == DT_EDITCONTROL &&
              kDtPathEllipsis == DT_PATH_ELLIPSIS && kDtEndEllipsis == DT_END_ELLIPSIS &&
              kDtWordEllipsis == DT_WORD_ELLIPSIS);

// The flags of the contract; others (DT_MODIFYSTRING above all, which would write into the caller's
// text) are not passed on.
constexpr UINT kDtKnown = kDtCenter | kDtRight | kDtVCenter | kDtBottom | kDtWordBreak | kDtSingleLine | kDtExpandTabs |
                          kDtNoClip | kDtCalcRect | kDtNoPrefix | kDtEditControl | kDtPathEllipsis | kDtEndEllipsis |
                          kDtWordEllipsis;

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }
int Length(std::u16string_view text) { return static_cast<int>(std::min<size_t>(text.size(), INT_MAX)); }

RECT Ordered(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

TEXTMETRICW FromSystem(const ::TEXTMETRICW& tm) {
  TEXTMETRICW out;
  out.tmHeight = tm.tmHeight;
  out.tmAscent = tm.tmAscent;
  out.tmDescent = tm.tmDescent;
  out.tmInternalLeading = tm.tmInternalLeading;
  out.tmExternalLeading = tm.tmExternalLeading;
  out.tmAveCharWidth = tm.tmAveCharWidth;
  out.tmMaxCharWidth = tm.tmMaxCharWidth;
  out.tmWeight = tm.tmWeight;
  out.tmOverhang = tm.tmOverhang;
  out.tmDigitizedAspectX = tm.tmDigitizedAspectX;
  out.tmDigitizedAspectY = tm.tmDigitizedAspectY;
  out.tmFirstChar = tm.tmFirstChar;
  out.tmLastChar = tm.tmLastChar;
  out.tmDefaultChar = tm.tmDefaultChar;
  out.tmBreakChar = tm.tmBreakChar;
  out.tmItalic = tm.tmItalic;
  out.tmUnderlined = tm.tmUnderlined;
  out.tmStruckOut = tm.tmStruckOut;
  out.tmPitchAndFamily = tm.tmPitchAndFamily;
  out.tmCharSet = tm.tmCharSet;
  return out;
}

// The scratch DC set up as ours for text (font, alignment, origins, clip), its device space moved
// so that the device point area.left, area.top is its pixel 0, 0.
void CopyTextSetup(HDC hdc, ::HDC scratch, const RECT& area) {
  ::SelectObject(scratch, ::GetCurrentObject(hdc->native, OBJ_FONT));
  ::SetTextAlign(scratch, ::GetTextAlign(hdc->native));
  ::POINT window{};
  ::POINT viewport{};
  ::GetWindowOrgEx(hdc->native, &window);
  ::GetViewportOrgEx(hdc->native, &viewport);
  ::SetWindowOrgEx(scratch, window.x, window.y, nullptr);
  ::SetViewportOrgEx(scratch, HeldToInt32(int64_t{viewport.x} - area.left), HeldToInt32(int64_t{viewport.y} - area.top),
                     nullptr);
  ::HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  if (clip && ::GetClipRgn(hdc->native, clip) == 1) {
    ::OffsetRgn(clip, -area.left, -area.top);
    ::SelectClipRgn(scratch, clip);
  }
  if (clip) ::DeleteObject(clip);
}

uint32_t Blend(uint32_t channel, uint32_t over, uint32_t coverage) {
  return (over * coverage + channel * (255 - coverage) + 127) / 255;
}

// Draws text on a DC over a bitmap of ours within the device rectangle area. GDI draws text on a
// 32-bit DIB with alpha 0 and blends its smoothed edges into the colour alone, which premultiplied
// pixels cannot take. So GDI draws the same text white on black into a scratch surface, whose grey
// levels are the glyphs' coverage, and the text colour is laid over our pixels with that coverage,
// alpha included: text on transparent pixels comes out as transparent as its edges. An opaque
// background is found the same way (a second pass in which text and background are one colour) and
// laid down first. Answers what draw answered; nothing is drawn when the scratch surface cannot be
// had.
int DrawOnBitmap(HDC hdc, RECT area, const std::function<int(::HDC)>& draw) {
  const ScratchSurface scratch(Width(area), Height(area));
  if (!scratch.ok()) return 0;
  CopyTextSetup(hdc, scratch.dc(), area);
  ::SetBkMode(scratch.dc(), TRANSPARENT);
  ::SetTextColor(scratch.dc(), RGB(255, 255, 255));
  const int result = draw(scratch.dc());
  ::GdiFlush();
  const size_t count = static_cast<size_t>(scratch.width()) * static_cast<size_t>(scratch.height());
  std::vector<uint8_t> coverage(count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = scratch.pixels()[i];
    coverage[i] = static_cast<uint8_t>(std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}));
  }
  std::vector<bool> background;
  if (::GetBkMode(hdc->native) == OPAQUE) {
    constexpr uint32_t kOutside = 0x00FF0000u;
    std::fill(scratch.pixels(), scratch.pixels() + count, kOutside);
    ::SetBkMode(scratch.dc(), OPAQUE);
    ::SetTextColor(scratch.dc(), RGB(0, 255, 0));
    ::SetBkColor(scratch.dc(), RGB(0, 255, 0));
    draw(scratch.dc());
    ::GdiFlush();
    background.resize(count);
    for (size_t i = 0; i < count; ++i) background[i] = (scratch.pixels()[i] & 0x00FFFFFFu) != kOutside;
  }
  const COLORREF text = ::GetTextColor(hdc->native);
  const COLORREF bk = ::GetBkColor(hdc->native);
  const uint32_t bkPixel = 0xFF000000u | (uint32_t{GetRValue(bk)} << 16) | (uint32_t{GetGValue(bk)} << 8) | GetBValue(bk);
  const uint32_t r = GetRValue(text);
  const uint32_t g = GetGValue(text);
  const uint32_t b = GetBValue(text);
  Bitmap& bitmap = *hdc->bitmap;
  size_t i = 0;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint32_t* row = bitmap.pixels() + static_cast<ptrdiff_t>(y) * bitmap.width();
    for (int32_t x = area.left; x < area.right; ++x, ++i) {
      uint32_t p = row[x];
      if (!background.empty() && background[i]) p = bkPixel;
      const uint32_t c = coverage[i];
      if (c != 0) {
        p = (Blend(p >> 24, 255, c) << 24) | (Blend((p >> 16) & 0xFF, r, c) << 16) | (Blend((p >> 8) & 0xFF, g, c) << 8) |
            Blend(p & 0xFF, b, c);
      }
      row[x] = p;
    }
  }
  return result;
}

// Draws text with draw(system DC) where it may show: straight onto a window's DC, through the
// coverage of DrawOnBitmap onto a bitmap of ours within the device rectangle `reach` (what the text
// may touch). Answers what draw answered, or `none` when nothing could be drawn.
int ShowText(HDC hdc, const RECT& reach, int none, const std::function<int(::HDC)>& draw) {
  if (!hdc->bitmap) return draw(hdc->native);
  RECT area;
  if (!IntersectRect(&area, reach, ClipBounds(hdc))) return none;
  ::GdiFlush();
  return DrawOnBitmap(hdc, area, draw);
}

// Where DrawTextW's text can land in the rectangle: its measured block placed as the format places
// it (lines aligned within the block's width, only a single line placed vertically), widened by what
// glyphs may overhang. Only there is the text drawn through a scratch surface.
RECT Landing(const RECT& box, const ::RECT& measured, UINT format, HDC hdc) {
  TEXTMETRICW tm;
  GetTextMetricsW(hdc, &tm);
  const int64_t w = int64_t{measured.right} - measured.left;
  const int64_t h = int64_t{measured.bottom} - measured.top;
  const int64_t slackX = std::max(tm.tmMaxCharWidth, tm.tmHeight);
  const int64_t slackY = tm.tmHeight;
  int64_t left = box.left;
  if (format & kDtCenter) {
    left = (int64_t{box.left} + box.right - w) / 2;
  } else if (format & kDtRight) {
    left = box.right - w;
  }
  int64_t top = box.top;
  if ((format & kDtSingleLine) && (format & kDtVCenter)) {
    top = (int64_t{box.top} + box.bottom - h) / 2;
  } else if ((format & kDtSingleLine) && (format & kDtBottom)) {
    top = box.bottom - h;
  }
  return RECT{HeldToInt32(left - slackX), HeldToInt32(top - slackY), HeldToInt32(left + w + slackX),
              HeldToInt32(top + h + slackY)};
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return hdc ? ::SetTextColor(hdc->native, color & 0x00FFFFFF) : CLR_INVALID;
}

COLORREF GetTextColor(HDC hdc) { return hdc ? ::GetTextColor(hdc->native) : 0; }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return hdc ? ::SetBkColor(hdc->native, color & 0x00FFFFFF) : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  if (!hdc || (mode != kTransparent && mode != kOpaque)) return 0;
  return ::SetBkMode(hdc->native, mode);
}

bool GetTextMetricsW(HDC hdc, TEXTMETRICW* out) {
  ::TEXTMETRICW tm{};
  if (!hdc || !out || !::GetTextMetricsW(hdc->native, &tm)) return false;
  *out = FromSystem(tm);
  return true;
}

bool GetTextExtentPoint32W(HDC hdc, std::u16string_view text, SIZE* out) {
  ::SIZE size{};
  if (!hdc || !out || !::GetTextExtentPoint32W(hdc->native, Wide(text), Length(text), &size)) return false;
  *out = SIZE{size.cx, size.cy};
  return true;
}

bool GetCharABCWidthsW(HDC hdc, char16_t first, char16_t last, ABC* out) {
  if (!hdc || !out || last < first) return false;
  std::vector<::ABC> abc(static_cast<size_t>(last - first) + 1);
  if (!::GetCharABCWidthsW(hdc->native, first, last, abc.data())) return false;
  // GDI gives a blank glyph a black box of one pixel; the contract counts its whole advance as C.
  const ::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  for (size_t i = 0; i < abc.size(); ++i) {
    ::GLYPHMETRICS metrics{};
    const UINT c = static_cast<UINT>(first + i);
    const DWORD ink = ::GetGlyphOutlineW(hdc->native, c, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
    ABC& to = out[i];
    const int32_t advance = abc[i].abcA + static_cast<int32_t>(abc[i].abcB) + abc[i].abcC;
    if (ink == 0) {
      to = ABC{0, 0, advance};
    } else {
      to = ABC{abc[i].abcA, abc[i].abcB, abc[i].abcC};
    }
  }
  return true;
}

bool TextOutW(HDC hdc, int32_t x, int32_t y, std::u16string_view text) {
  if (!hdc) return false;
  TEXTMETRICW tm;
  SIZE extent;
  if (!GetTextMetricsW(hdc, &tm) || !GetTextExtentPoint32W(hdc, text, &extent)) return false;
  // The cell, widened by what glyphs may overhang it.
  const int64_t slackX = std::max(tm.tmMaxCharWidth, tm.tmHeight);
  const RECT reach = ToDevice(hdc, RECT{HeldToInt32(x - slackX), HeldToInt32(int64_t{y} - tm.tmHeight),
                                        HeldToInt32(int64_t{x} + extent.cx + slackX),
                                        HeldToInt32(int64_t{y} + 2 * int64_t{tm.tmHeight})});
  return ShowText(hdc, reach, 1, [&](::HDC dc) {
           return ::TextOutW(dc, x, y, Wide(text), Length(text)) ? 1 : 0;
         }) != 0;
}

int DrawTextW(HDC hdc, std::u16string_view text, RECT* rect, UINT format) {
  if (!hdc || !rect) return 0;
  format &= kDtKnown;
  ::RECT r{rect->left, rect->top, rect->right, rect->bottom};
  // The text's own height and extent: GDI would count a vertical placement's offset from the top in
  // both, where the contract gives the text alone.
  ::RECT measured = r;
  const int height =
      ::DrawTextW(hdc->native, Wide(text), Length(text), &measured, (format & ~(kDtVCenter | kDtBottom)) | DT_CALCRECT);
  if (format & kDtCalcRect) {
    *rect = RECT{measured.left, measured.top, measured.right, measured.bottom};
    return height;
  }
  RECT reach = Landing(Ordered(*rect), measured, format, hdc);
  if (!(format & kDtNoClip) && !IntersectRect(&reach, reach, Ordered(*rect))) return height;
  const int drawn = ShowText(hdc, ToDevice(hdc, reach), height, [&](::HDC dc) {
    ::RECT target = r;
    return ::DrawTextW(dc, Wide(text), Length(text), &target, format);
  });
  return drawn == 0 ? 0 : height;
}

}  // namespace platform
