// Painting a scroll bar: background, arrow buttons, thumb and its grip, each from the image of the
// part's state, with a light frame where a part has no image.
#include <string>

#include "platform/strings.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::RECT;

namespace {

bool IsAllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The disabled bit is worked out again at each paint from IsEnabled, so it need not be kept
// current elsewhere; the other bits pass through.
uint32_t WithDisabled(uint32_t state, bool enabled) {
  return enabled ? state & ~kScrollPartDisabled : state | kScrollPartDisabled;
}

std::u16string Number(int n) { return platform::Utf8ToUtf16(std::to_string(n)); }

}  // namespace

// The order is the stacking order: buttons and thumb cover the background, and the grip goes on
// top of the thumb. The paint mode is stored first because the part painters take only the DC and
// read the mode from the member.
void CUIScrollBar::DoPaint(platform::HDC hdc, const RECT& paint, int paintMode) {
  paintMode_ = paintMode;
  if (!platform::IntersectRect(&paintRect_, paint, item_)) return;
  if (PaintEffectCheck(hdc, paint, paintMode)) return;
  PaintBk(hdc);
  PaintButton1(hdc);
  PaintButton2(hdc);
  PaintThumb(hdc);
  PaintRail(hdc);
  AfterPaint(hdc, paint, paintMode);
}

// For an item at (100, 50) and a part from (100, 234) to (116, 250) this gives
// dest='0,184,16,200'. The result refers to modifier_ and holds until the next call overwrites it.
std::u16string& CUIScrollBar::DestModifier(const RECT& part) {
  modifier_ = u"dest='" + Number(part.left - item_.left) + u"," + Number(part.top - item_.top) + u"," +
              Number(part.right - item_.left) + u"," + Number(part.bottom - item_.top) + u"'";
  return modifier_;
}

bool CUIScrollBar::DrawPart(platform::HDC hdc, PartImages& images, uint32_t state, const RECT* dest) {
  const auto draw = [&](std::u16string& image) {
    if (image.empty()) return false;
    if (DrawImage(hdc, image, dest != nullptr ? DestModifier(*dest) : std::u16string_view())) return true;
    image.clear();
    return false;
  };
  // One state image is tried at most: a part both pushed and hot without a pushed image falls back
  // to the normal one, not to the hot one.
  if (state & kScrollPartDisabled) {
    if (draw(images.disabled)) return true;
  } else if (state & kScrollPartPushed) {
    if (draw(images.pushed)) return true;
  } else if (state & kScrollPartHot) {
    if (draw(images.hot)) return true;
  }
  return draw(images.normal);
}

// The background follows the thumb's state, so it shows its pushed image while the thumb is held,
// not while an arrow is. Without an image it gets no frame.
void CUIScrollBar::PaintBk(platform::HDC hdc) {
  thumbState_ = WithDisabled(thumbState_, IsEnabled());
  DrawPart(hdc, bkImages_, thumbState_, nullptr);
}

void CUIScrollBar::PaintButton1(platform::HDC hdc) {
  if (!showButton1_) return;
  button1State_ = WithDisabled(button1State_, IsEnabled());
  if (!DrawPart(hdc, button1Images_, button1State_, &button1_)) {
    CUIRender::PaintRect(hdc, manager_, button1_, 2, kScrollFrameColor, platform::kPsSolid, paintMode_);
  }
}

void CUIScrollBar::PaintButton2(platform::HDC hdc) {
  if (!showButton2_) return;
  button2State_ = WithDisabled(button2State_, IsEnabled());
  if (!DrawPart(hdc, button2Images_, button2State_, &button2_)) {
    CUIRender::PaintRect(hdc, manager_, button2_, 2, kScrollFrameColor, platform::kPsSolid, paintMode_);
  }
}

void CUIScrollBar::PaintThumb(platform::HDC hdc) {
  // Without this check a bar too short for a thumb would get a frame drawn at the zero rectangle.
  if (IsAllZero(thumb_)) return;
  thumbState_ = WithDisabled(thumbState_, IsEnabled());
  if (!DrawPart(hdc, thumbImages_, thumbState_, &thumb_)) {
    CUIRender::PaintRect(hdc, manager_, thumb_, 2, kScrollFrameColor, platform::kPsSolid, paintMode_);
  }
}

// The grip is as long as the bar is thick and centred on the thumb: for a vertical thumb from 58
// to 142 and t = 16, it runs from 100 - 8 = 92 to 108. The result of DrawPart is ignored, so a
// missing image leaves the thumb plain.
void CUIScrollBar::PaintRail(platform::HDC hdc) {
  if (IsAllZero(thumb_)) return;
  thumbState_ = WithDisabled(thumbState_, IsEnabled());
  const int t = Thickness();
  RECT grip;
  if (horizontal_) {
    const int left = (thumb_.left + thumb_.right) / 2 - t / 2;
    grip = RECT{left, thumb_.top, left + t, thumb_.bottom};
  } else {
    const int top = (thumb_.top + thumb_.bottom) / 2 - t / 2;
    grip = RECT{thumb_.left, top, thumb_.right, top + t};
  }
  DrawPart(hdc, railImages_, thumbState_, &grip);
}

}  // namespace norui
