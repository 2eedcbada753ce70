// Painting a control: its layers in their order under the item's clip, the optional paint cache,
// the region built from an image and the frames of the transition effect.
#include "platform/device_context.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::RECT;

uint32_t CUIControl::GetAdjustColor(uint32_t colour) const {
  if (!colorHSL_) return colour;
  uint16_t hue = 180, saturation = 100, lightness = 100;
  if (const CUIApp* app = GetUIApp()) app->GetHSL(&hue, &saturation, &lightness);
  return CUIRender::ShiftColorHsl(colour, hue, saturation, lightness);
}

// The result tells the callers whether the description could be drawn; PaintBkImage and
// PaintForeImage forget one that could not.
bool CUIControl::DrawImage(platform::HDC hdc, std::u16string_view description, std::u16string_view modifier) {
  return CUIRender::DrawImageDescription(hdc, manager_, item_, paintRect_, description, modifier);
}

// Stores the paint mode and the visible part of the item for the layer methods, then brings the
// region up to date, gives a running effect the first chance to draw, and otherwise paints the
// layers directly or through the cache.
void CUIControl::DoPaint(platform::HDC hdc, const RECT& paint, int paintMode) {
  paintMode_ = paintMode;
  if (!platform::IntersectRect(&paintRect_, paint, item_)) return;
  if (regionHitTest_ && regionDirty_ && !regionImage_.empty()) {
    DeleteRegion();
    // The region comes back in image coordinates starting at 0,0, so it is moved to the item's
    // corner, and regionOrigin_ records the rectangle it was placed for.
    region_ = CUIRender::RegionFromImageAlpha(regionImage_);
    if (region_ != nullptr) {
      platform::OffsetRgn(region_, item_.left, item_.top);
      regionOrigin_ = item_;
    } else {
      // Forgetting the name keeps a failing image from being tried again.
      regionImage_.clear();
    }
    regionDirty_ = false;
  }
  // An effect frame replaces the whole normal painting, AfterPaint included.
  if (PaintEffectCheck(hdc, paint, paintMode)) return;
  if (!memCache_) {
    PaintLayers(hdc);
  } else {
    if (memCacheDirty_) {
      // Cleared before the layers are painted, so a change that sets it again meanwhile still
      // leads to another repaint of the cache.
      memCacheDirty_ = false;
      PrepareMemCache(hdc);
      if (cacheDC_ != nullptr) PaintLayers(cacheDC_);
    }
    if (cacheDC_ != nullptr) {
      const int w = paintRect_.right - paintRect_.left;
      const int h = paintRect_.bottom - paintRect_.top;
      platform::BLENDFUNCTION blend;
      blend.AlphaFormat = platform::kAcSrcAlpha;
      // The cache has the size of the window's client area, so source and destination use the same
      // coordinates and nothing is scaled.
      platform::AlphaBlend(hdc, paintRect_.left, paintRect_.top, w, h, cacheDC_, paintRect_.left, paintRect_.top, w, h,
                           blend);
    }
  }
  AfterPaint(hdc, paint, paintMode);
}

// Later layers cover earlier ones: images lie over their colours, children over the text, and the
// border over the children. The empty layer methods below are places for derived controls to draw;
// CUILabel fills in PaintImage and PaintText.
void CUIControl::PaintLayers(platform::HDC hdc) {
  CUIRenderClip clip;
  if (borderRound_.cx > 0 || borderRound_.cy > 0) {
    CUIRender::ClipToRoundRect(hdc, paintRect_, item_, borderRound_.cx, borderRound_.cy, clip);
  } else {
    CUIRender::ClipToRect(hdc, paintRect_, clip);
  }
  PaintBkColor(hdc);
  PaintBkImage(hdc);
  PaintForeColor(hdc);
  PaintForeImage(hdc);
  PaintStatusImage(hdc);
  PaintImage(hdc);
  PaintText(hdc);
  PaintChildren(hdc);
  PaintBorder(hdc);
}

bool CUIControl::PaintEffectCheck(platform::HDC hdc, const RECT& paint, int) {
  // Must start at 0, because PaintEffect leaves it alone when no effect is running.
  int handled = 0;
  PaintEffect(hdc, paint, &handled);
  return handled == 1;
}

bool CUIControl::AfterPaint(platform::HDC, const RECT&, int) { return false; }

void CUIControl::PaintBkColor(platform::HDC hdc) {
  // Colour 0 means that none is set.
  if (bkColor_ != 0) CUIRender::DrawColor(hdc, manager_, item_, GetAdjustColor(bkColor_));
}

void CUIControl::PaintBkImage(platform::HDC hdc) {
  // A description that fails to draw is cleared, so later paints don't try it again.
  if (!bkImage_.empty() && !DrawImage(hdc, bkImage_)) bkImage_.clear();
}

void CUIControl::PaintStatusImage(platform::HDC) {}

void CUIControl::PaintForeColor(platform::HDC hdc) {
  if (foreColor_ != 0) CUIRender::DrawColor(hdc, manager_, item_, GetAdjustColor(foreColor_));
}

void CUIControl::PaintForeImage(platform::HDC hdc) {
  if (!foreImage_.empty() && !DrawImage(hdc, foreImage_)) foreImage_.clear();
}

// A focused control with a focus border colour gets a dotted frame 2 pixels inside its rectangle;
// otherwise the border colour draws the border, rounded when a corner size is set.
void CUIControl::PaintBorder(platform::HDC hdc) {
  // A size of 0 turns off the focus frame as well as the border.
  if (borderSize_ <= 0) return;
  if (focused_ && focusBorderColor_ != 0) {
    RECT focus = item_;
    platform::InflateRect(&focus, -2, -2);
    CUIRender::PaintRect(hdc, manager_, focus, 1, 0xFF000000, platform::kPsDot, paintMode_);
    return;
  }
  if (borderColor_ == 0) return;
  if (borderRound_.cx > 0 || borderRound_.cy > 0) {
    CUIRender::PaintRoundRect(hdc, manager_, item_, borderSize_, borderRound_.cx, borderRound_.cy,
                              GetAdjustColor(borderColor_), platform::kPsSolid, paintMode_);
  } else {
    CUIRender::PaintRect(hdc, manager_, item_, borderSize_, GetAdjustColor(borderColor_), platform::kPsSolid,
                         paintMode_);
  }
}

void CUIControl::PaintImage(platform::HDC) {}
void CUIControl::PaintText(platform::HDC) {}
void CUIControl::PaintChildren(platform::HDC) {}
void CUIControl::DoPostPaint(platform::HDC, const RECT&, int) {}

// Replaces the old cache with one as large as the client area, not the control, so layers can
// paint into it with their usual window coordinates.
void CUIControl::PrepareMemCache(platform::HDC hdc) {
  if (!memCache_ || manager_ == nullptr) return;
  ReleaseMemCache();
  const platform::SIZE client = manager_->GetClientSize();
  cacheDC_ = platform::CreateCompatibleDC(hdc);
  void* bits = nullptr;
  cacheBitmap_ = CUIRender::CreateDib32(hdc, client.cx, -client.cy, &bits);
  // A half-made cache is given up at once, since DoPaint goes by cacheDC_ alone.
  if (cacheBitmap_ == nullptr || platform::SelectObject(cacheDC_, cacheBitmap_) == nullptr) ReleaseMemCache();
}

// While progress is short of the target the frame stands in for the control. Once either axis
// arrives, handled goes back to 0 and DoPaint draws the control normally in the same pass.
void CUIControl::PaintEffect(platform::HDC hdc, const RECT&, int* handled) {
  if (!effect_.running) return;
  *handled = 1;
  if (effect_.targetX <= effect_.currentX || effect_.targetY <= effect_.currentY) {
    *handled = 0;
    effect_.currentX = effect_.targetX;
    effect_.currentY = effect_.targetY;
    // This releases the snapshot, so the frame call below draws nothing unless the notified
    // handler has started another effect.
    StopEffect(true, true);
  }
  DrawEffectFrame(hdc, effect_);
}

// Turns progress into an offset, a size and an opacity for the snapshot. Without a snapshot there
// is nothing to draw.
void CUIControl::DrawEffectFrame(platform::HDC hdc, const EffectState& effect) {
  if (effectSnapshot_ == nullptr) return;
  const int w = effect.startRect.right - effect.startRect.left;
  const int h = effect.startRect.bottom - effect.startRect.top;
  double dx = 0, dy = 0, drawW = w, drawH = h, alpha = 255;
  switch (effect.kind) {
    case 1:
      alpha = effect.currentX;
      break;
    case 2:
      alpha = effect.targetX - effect.currentX;
      break;
    case 3:
    case 7:
      // The kinds share this formula but not their target: at width 200, kind 3 starts 200 pixels
      // to the left and kind 7 starts 100, and both move towards 0.
      dx = effect.currentX - effect.targetX;
      break;
    case 4:
    case 8:
      dx = effect.targetX - effect.currentX;
      break;
    case 5:
    case 9:
      dy = effect.currentY - effect.targetY;
      break;
    case 6:
    case 10:
      dy = effect.targetY - effect.currentY;
      break;
    case 11:
      dx = effect.currentX;
      dy = effect.currentY;
      // Taking progress off both sides keeps the picture centred: at width 200 and progress 50 it
      // starts 50 in and is 100 wide.
      drawW = w - 2 * effect.currentX;
      drawH = h - 2 * effect.currentY;
      break;
    case 12:
      dy = effect.currentY;
      drawH = h - 2 * effect.currentY;
      break;
    case 13:
      dx = effect.currentX;
      drawW = w - 2 * effect.currentX;
      break;
    default:
      break;
  }
  CUIRenderClip clip;
  // Keeps a shifted picture inside the control's own rectangle.
  CUIRender::ClipToRect(hdc, item_, clip);
  const int left = item_.left + static_cast<int>(dx);
  const int top = item_.top + static_cast<int>(dy);
  const RECT dest{left, top, left + static_cast<int>(drawW), top + static_cast<int>(drawH)};
  CUIRender::DrawBitmapNineGrid(hdc, effectSnapshot_, dest, paintRect_, RECT{0, 0, w, h}, RECT{}, true,
                                static_cast<uint8_t>(static_cast<int>(alpha) & 0xFF), false, false, false);
}

}  // namespace norui
