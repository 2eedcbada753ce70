// Plain text and text runs through the four paths.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/glow_text.h"
#include "platform/graphics.h"
#include "ui/render/text_paths.h"
#include "ui/render/ui_render.h"

namespace norui {
namespace {

using platform::RECT;
using platform::UINT;

// Word-wrapped text centred vertically as a block (the device centres single lines only).
bool CentresAsBlock(UINT style) {
  return (style & platform::kDtVCenter) && (style & platform::kDtWordBreak) && !(style & platform::kDtEndEllipsis);
}

// Centres by height only; left and right stay. A block 40 high in a rectangle from 0 to 100 gets
// top 30 and bottom 70. A block taller than the rectangle gives a negative difference, so it
// sticks out above and below alike. The bottom is derived from the new top, so the two lines
// cannot be swapped.
void CentreBlock(RECT& rc, const RECT& measured) {
  rc.top += (platform::Height(rc) - platform::Height(measured)) / 2;
  rc.bottom = rc.top + platform::Height(measured);
}

// The device's state for drawing text with a font and colour, given back afterwards.
class TextState {
 public:
  // Each initialiser changes the device and keeps the value it replaced, so the change is in force
  // as soon as the object exists and lasts until the end of its scope.
  TextState(platform::HDC hdc, platform::HFONT font, platform::COLORREF color)
      : hdc_(hdc),
        oldFont_(platform::SelectObject(hdc, font)),
        oldColor_(platform::SetTextColor(hdc, color)),
        oldMode_(platform::SetBkMode(hdc, platform::kTransparent)) {}
  ~TextState() {
    platform::SetBkMode(hdc_, oldMode_);
    platform::SetTextColor(hdc_, oldColor_);
    if (oldFont_ != nullptr) platform::SelectObject(hdc_, oldFont_);
  }
  // A copy would restore the device a second time, possibly over a later state.
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;

 private:
  platform::HDC hdc_;
  platform::HFONT oldFont_;
  platform::COLORREF oldColor_;
  int oldMode_;
};

// Draws with the device's text drawing into a copy of the area and repairs the alpha a layered
// window needs: the device's drawing sees colours only (every pixel counts as opaque), pixels the
// text touched become opaque, and text over fully transparent pixels stays invisible. False when the
// copy cannot be made.
bool DrawLayered(platform::HDC hdc, const RECT& rc, const std::function<void(platform::HDC, const RECT&)>& draw) {
  // Only the part that can show is copied.
  RECT visible;
  platform::GetClipBox(hdc, &visible);
  RECT area;
  // Nothing can show, which counts as done: false would send the callers to their plain fallback.
  if (!platform::IntersectRect(&area, rc, visible)) return true;
  const int32_t width = platform::Width(area);
  const int32_t height = platform::Height(area);
  void* bits = nullptr;
  platform::HBITMAP dib = CUIRender::CreateDib32(hdc, width, -height, &bits);
  if (dib == nullptr || bits == nullptr) return false;
  platform::HDC memory = platform::CreateCompatibleDC(hdc);
  platform::HBITMAP old = platform::SelectObject(memory, dib);
  // The background comes along because smoothed glyph edges are blended with the pixels beneath
  // them.
  platform::BitBlt(memory, 0, 0, width, height, hdc, area.left, area.top, platform::kSrcCopy);
  auto* pixels = static_cast<uint32_t*>(bits);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Keeps the true alpha values, which the next loop overwrites.
  const std::vector<uint32_t> before(pixels, pixels + count);
  for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
  // The whole rectangle is moved, not just the visible part, so wrapping and alignment stay the
  // same when only a piece is repainted. With rc.left at 10 and area.left at 50, local.left is -40
  // and the first 40 columns fall outside the bitmap.
  RECT local = rc;
  platform::OffsetRect(&local, -area.left, -area.top);
  draw(memory, local);
  // The device may batch its drawing; it has to be finished before the pixels are read directly.
  platform::GdiFlush();
  for (size_t i = 0; i < count; ++i) {
    // The comparison is with the opaque form the text was drawn on. An untouched 0x80102030 reads
    // 0xFF102030 by now and would look changed if compared with its old value as it stands.
    const bool touched = pixels[i] != (before[i] | 0xFF000000u);
    if (!touched || (before[i] >> 24) == 0) pixels[i] = before[i];
  }
  platform::BitBlt(hdc, area.left, area.top, width, height, memory, 0, 0, platform::kSrcCopy | platform::kCaptureBlt);
  // A bitmap has to be out of the device before it can be deleted.
  platform::SelectObject(memory, old);
  platform::DeleteDC(memory);
  platform::DeleteObject(dib);
  return true;
}

// Translates the DT_* style for the high-quality path. Where both are set, centre wins over right
// and vertical centre over bottom.
platform::StringFormat StringFormatFor(UINT style) {
  platform::StringFormat format;
  format.alignment = (style & platform::kDtCenter)  ? platform::kStringAlignmentCenter
                     : (style & platform::kDtRight) ? platform::kStringAlignmentFar
                                                    : platform::kStringAlignmentNear;
  format.lineAlignment = (style & platform::kDtVCenter)  ? platform::kStringAlignmentCenter
                         : (style & platform::kDtBottom) ? platform::kStringAlignmentFar
                                                         : platform::kStringAlignmentNear;
  format.flags = platform::kStringFormatFlagsBypassGdi;
  if (style & platform::kDtSingleLine) format.flags |= platform::kStringFormatFlagsNoWrap;
  // Without kDtNoPrefix an ampersand marks the next character, as on the other paths; with it the
  // ampersands are plain text.
  format.hotkeyPrefix = (style & platform::kDtNoPrefix) ? platform::kHotkeyPrefixNone : platform::kHotkeyPrefixShow;
  if (style & platform::kDtEndEllipsis) format.trimming = platform::kStringTrimmingEllipsisCharacter;
  return format;
}

// The high-quality measurement, widened by a twentieth as the high-quality path needs.
platform::SIZE MeasureHighQuality(std::u16string_view text, platform::HFONT font, platform::StringFormat format) {
  // The format is a by-value copy, so the flag affects measuring only. Trailing spaces must count,
  // or a run that ends in a space would come out too narrow.
  format.flags |= platform::kStringFormatFlagsMeasureTrailingSpaces;
  const platform::SizeF size = platform::MeasureString(text, font, format);
  // The casts drop the fraction: a measured width of 110 becomes 115.
  return platform::SIZE{static_cast<int32_t>(size.width * 1.05f), static_cast<int32_t>(size.height)};
}

// Leaves the font selected in the device; both callers save the old one beforehand and put it
// back. With kDtCalcRect only the right and bottom of rc change and nothing is drawn.
void DrawHighQuality(platform::HDC hdc, RECT& rc, std::u16string_view text, platform::HFONT font, uint32_t color,
                     UINT style, int glow) {
  platform::SelectObject(hdc, font);
  const platform::StringFormat format = StringFormatFor(style);
  if (style & platform::kDtCalcRect) {
    const platform::SIZE size = MeasureHighQuality(text, font, format);
    rc.right = rc.left + size.cx;
    rc.bottom = rc.top + size.cy;
    return;
  }
  // On this path glow picks the text rendering hint instead of a glow size: 1 to 6 become hints 0
  // to 5, and other values take the system default.
  const int hint = (glow >= 1 && glow <= 6) ? glow - 1 : platform::kTextRenderingHintSystemDefault;
  platform::DrawString(hdc, text, font, rc, format, color, hint);
}

// Text in a colour without alpha is not seen on any path, as fills of such a colour are not: skins
// use it to keep a label in the layout while hiding its text.
bool IsInvisible(uint32_t argb) { return (argb >> 24) == 0; }

}  // namespace

// pm is used without a check unless the paint mode is layered, so callers rule out null
// beforehand.
TextPath ChooseTextPath(IUIRenderHost* pm, int paintMode) {
  if (paintMode == kPaintLayered) return TextPath::kLayered;
  if (pm->IsUseGdiplusText()) return TextPath::kHighQuality;
  if (pm->IsBackgroundTransparent()) return TextPath::kLayered;
  if (pm->IsGlassActive()) return TextPath::kGlow;
  return TextPath::kPlain;
}

platform::HFONT WindowFont(platform::HDC hdc, IUIRenderHost* pm, std::u16string_view id) {
  platform::HFONT font = pm->GetFont(id);
  return font != nullptr ? font : platform::GetCurrentFont(hdc);
}

// Drops the alpha byte: 0xFF112233 becomes red 0x11, green 0x22, blue 0x33. The high-quality path
// takes the ARGB value itself instead.
platform::COLORREF ToColorRef(uint32_t argb) {
  return platform::Rgb(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
}

// rc is also an output: measuring replaces it with the extent, and centring a wrapped block on the
// plain, layered and glow paths leaves it moved to the block.
void CUIRender::PaintText(platform::HDC hdc, IUIRenderHost* pm, RECT& rc, std::u16string_view text, uint32_t color,
                          std::u16string_view fontId, UINT style, int glow, int paintMode) {
  if (text.empty() || pm == nullptr || hdc == nullptr) return;
  // Measuring goes on for invisible text, so its label keeps its room in the layout.
  if (IsInvisible(color) && (style & platform::kDtCalcRect) == 0) return;
  platform::HFONT font = WindowFont(hdc, pm, fontId);
  const platform::COLORREF ref = ToColorRef(color);
  // Serves the plain path and is the fallback when the layered copy cannot be made.
  const auto plain = [&] {
    TextState state(hdc, font, ref);
    if (CentresAsBlock(style)) {
      RECT measured = rc;
      platform::DrawTextW(hdc, text, &measured, style | platform::kDtCalcRect);
      CentreBlock(rc, measured);
    }
    platform::DrawTextW(hdc, text, &rc, style);
  };
  switch (ChooseTextPath(pm, paintMode)) {
    case TextPath::kPlain:
      plain();
      return;
    case TextPath::kLayered: {
      // Measuring touches no pixels, so it needs no copy of the area.
      if (style & platform::kDtCalcRect) {
        TextState state(hdc, font, ref);
        platform::DrawTextW(hdc, text, &rc, style);
        return;
      }
      {
        TextState state(hdc, font, ref);
        // The block is centred before DrawLayered runs, because that cuts its copy from rc.
        if (CentresAsBlock(style)) {
          RECT measured = rc;
          platform::DrawTextW(hdc, text, &measured, style | platform::kDtCalcRect);
          CentreBlock(rc, measured);
        }
      }
      const bool drawn = DrawLayered(hdc, rc, [&](platform::HDC memory, const RECT& local) {
        TextState state(memory, font, ref);
        RECT box = local;
        platform::DrawTextW(memory, text, &box, style);
      });
      // rc already has the height of a centred block, so the centring inside plain moves it by 0.
      if (!drawn) plain();
      return;
    }
    case TextPath::kGlow: {
      TextState state(hdc, font, ref);
      if (style & platform::kDtCalcRect) {
        platform::DrawGlowText(hdc, text, &rc, style, ref, glow);
        return;
      }
      if (CentresAsBlock(style)) {
        RECT measured = rc;
        platform::DrawGlowText(hdc, text, &measured, style | platform::kDtCalcRect, ref, glow);
        CentreBlock(rc, measured);
      }
      // A negative glow is drawn as 0.
      platform::DrawGlowText(hdc, text, &rc, style, ref, std::max(glow, 0));
      return;
    }
    case TextPath::kHighQuality: {
      platform::HFONT old = platform::SelectObject(hdc, font);
      DrawHighQuality(hdc, rc, text, font, color, style, glow);
      if (old != nullptr) platform::SelectObject(hdc, old);
      return;
    }
  }
}

// The caller supplies the font itself, so a null one ends the call instead of falling back to the
// device's font. There is no measuring here; MeasureTextRun does that.
void CUIRender::PaintTextRun(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, std::u16string_view text,
                             platform::HFONT font, uint32_t color, UINT style, int glow, int paintMode) {
  if (text.empty() || pm == nullptr || hdc == nullptr || font == nullptr || IsInvisible(color)) return;
  const platform::COLORREF ref = ToColorRef(color);
  // A run is one line of literal characters placed at the rectangle's left-top on every path.
  const UINT runStyle = (style & ~(platform::kDtCenter | platform::kDtRight | platform::kDtVCenter |
                                   platform::kDtBottom | platform::kDtWordBreak | platform::kDtCalcRect)) |
                        platform::kDtSingleLine | platform::kDtNoPrefix;
  // TextOutW takes no style, so runStyle matters only to the glow and high-quality paths.
  const auto plain = [&] {
    TextState state(hdc, font, ref);
    platform::TextOutW(hdc, rc.left, rc.top, text);
  };
  switch (ChooseTextPath(pm, paintMode)) {
    case TextPath::kPlain:
      plain();
      return;
    case TextPath::kLayered:
      // The copy covers only rc within the clip, so rc has to span the whole run: glyphs beyond it
      // are cut off here, though not by plain.
      if (!DrawLayered(hdc, rc, [&](platform::HDC memory, const RECT& local) {
            TextState state(memory, font, ref);
            platform::TextOutW(memory, local.left, local.top, text);
          })) {
        plain();
      }
      return;
    case TextPath::kGlow: {
      TextState state(hdc, font, ref);
      RECT box = rc;
      platform::DrawGlowText(hdc, text, &box, runStyle, ref, std::max(glow, 0));
      return;
    }
    case TextPath::kHighQuality: {
      platform::HFONT old = platform::SelectObject(hdc, font);
      RECT box = rc;
      // runStyle has kDtCalcRect removed, so this call draws and leaves box as it is.
      DrawHighQuality(hdc, box, text, font, color, runStyle, glow);
      if (old != nullptr) platform::SelectObject(hdc, old);
      return;
    }
  }
}

// The font must be selected into the device before the call, as none is passed in. A null pm is
// allowed and means the device's own measurement.
platform::SIZE CUIRender::MeasureTextRun(platform::HDC hdc, IUIRenderHost* pm, std::u16string_view text) {
  platform::SIZE size;
  if (hdc == nullptr) return size;
  if (pm != nullptr && pm->IsUseGdiplusText()) {
    platform::StringFormat format;
    // No wrapping, to match the single line that PaintTextRun draws.
    format.flags = platform::kStringFormatFlagsBypassGdi | platform::kStringFormatFlagsNoWrap;
    return MeasureHighQuality(text, platform::GetCurrentFont(hdc), format);
  }
  platform::GetTextExtentPoint32W(hdc, text, &size);
  return size;
}

}  // namespace norui
