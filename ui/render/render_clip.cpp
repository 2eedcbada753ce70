// Clip guards. Regions of a device context's clip are in device coordinates; the rectangles given
// here are logical, so they are moved by the device's origins first.
#include "ui/render/ui_render.h"

namespace norui {
namespace {

using platform::RECT;

RECT ToDevice(platform::HDC hdc, RECT r) {
  platform::POINT window;
  platform::POINT viewport;
  platform::GetWindowOrgEx(hdc, &window);
  platform::GetViewportOrgEx(hdc, &viewport);
  platform::OffsetRect(&r, viewport.x - window.x, viewport.y - window.y);
  return r;
}

// The clip in effect: a copy of the device's clip region, or the whole surface when it has none.
platform::HRGN CurrentClip(platform::HDC hdc) {
  platform::HRGN region = platform::CreateRectRgn(0, 0, 0, 0);
  if (platform::GetClipRgn(hdc, region) != 1) {
    const platform::SIZE size = platform::GetSurfaceSize(hdc);
    platform::SetRectRgn(region, 0, 0, size.cx, size.cy);
  }
  return region;
}

void Narrow(platform::HDC hdc, const RECT& rc, platform::HRGN itemRegion, CUIRenderClip& clip) {
  clip.hDC = hdc;
  clip.rcItem = rc;
  clip.hOldRgn = CurrentClip(hdc);
  clip.hRgn = itemRegion;
  platform::ExtSelectClipRgn(hdc, clip.hRgn, platform::kRgnAnd);
}

}  // namespace

CUIRenderClip::~CUIRenderClip() {
  if (hDC != nullptr && hOldRgn != nullptr) platform::SelectClipRgn(hDC, hOldRgn);
  if (hRgn != nullptr) platform::DeleteObject(hRgn);
  if (hOldRgn != nullptr) platform::DeleteObject(hOldRgn);
}

void CUIRender::ClipToRect(platform::HDC hdc, const RECT& rc, CUIRenderClip& clip) {
  if (hdc == nullptr) return;
  Narrow(hdc, rc, platform::CreateRectRgnIndirect(ToDevice(hdc, rc)), clip);
}

void CUIRender::ClipToRoundRect(platform::HDC hdc, const RECT& rc, const RECT& item, int width, int height,
                                CUIRenderClip& clip) {
  if (hdc == nullptr) return;
  platform::HRGN region = platform::CreateRectRgnIndirect(ToDevice(hdc, rc));
  const RECT round = ToDevice(hdc, item);
  platform::HRGN corners =
      platform::CreateRoundRectRgn(round.left, round.top, round.right + 1, round.bottom + 1, width, height);
  platform::CombineRgn(region, region, corners, platform::kRgnAnd);
  platform::DeleteObject(corners);
  Narrow(hdc, rc, region, clip);
}

void CUIRender::UseSavedClip(platform::HDC hdc, CUIRenderClip& clip) {
  if (hdc == nullptr || clip.hOldRgn == nullptr) return;
  platform::SelectClipRgn(hdc, clip.hOldRgn);
}

void CUIRender::UseItemClip(platform::HDC hdc, CUIRenderClip& clip) {
  if (hdc == nullptr || clip.hOldRgn == nullptr || clip.hRgn == nullptr) return;
  // The clip the guard set up: the item's region within the clip from before.
  platform::SelectClipRgn(hdc, clip.hOldRgn);
  platform::ExtSelectClipRgn(hdc, clip.hRgn, platform::kRgnAnd);
}

}  // namespace norui
