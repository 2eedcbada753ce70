// Lazy layout and painting of the window's tree: a layered window with per-pixel alpha for a
// transparent background, buffered painting otherwise, with a back buffer of our own kept for when
// no buffer can be had.
#include <algorithm>
#include <vector>

#include "platform/buffered_paint.h"
#include "platform/device_context.h"
#include "platform/window.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"

namespace norui {

using platform::RECT;

namespace {

struct LayoutPass {
  std::vector<CUIControl*> done;
};

// A control that asked for a layout and was not laid out in this pass yet: one that asks again
// while it is laid out waits for the next paint instead of looping here.
CUIControl* WaitingForLayout(CUIControl* control, void* data) {
  if (!control->IsUpdateNeeded()) return nullptr;
  const auto& done = static_cast<LayoutPass*>(data)->done;
  return std::find(done.begin(), done.end(), control) == done.end() ? control : nullptr;
}

}  // namespace

bool CUIPaintManager::LayOut() {
  updateNeeded_ = false;
  RECT client;
  platform::GetClientRect(window_, &client);
  if (platform::IsRectEmpty(client)) return false;
  bool full = false;
  if (root_->IsUpdateNeeded()) {
    root_->SetPos(client);
    full = true;
  } else {
    LayoutPass pass;
    while (CUIControl* control = root_->FindControl(WaitingForLayout, &pass, FindVisible | FindMeFirst)) {
      pass.done.push_back(control);
      control->SetPos(control->GetPos());
    }
  }
  if (windowInitPending_) {
    windowInitPending_ = false;
    SendNotify(root_, u"windowinit");
  }
  if (root_ != nullptr) SendNotify(root_, u"windowsized");
  return full;
}

void CUIPaintManager::OnPaint() {
  if (!platform::GetUpdateRect(window_, nullptr, false)) return;
  bool full = false;
  if (root_ != nullptr && updateNeeded_) full = LayOut();
  // A listener of the layout's notifications may have let the window or the tree go.
  if (window_ == nullptr) return;
  platform::PAINTSTRUCT ps;
  if (platform::BeginPaint(window_, &ps) == nullptr) return;
  if (root_ == nullptr) {
    platform::EndPaint(window_, &ps);
    return;
  }
  // What BeginPaint validated: the update region grown by the layout's own invalidations.
  const RECT paint = ps.rcPaint;
  if (backgroundTransparent_) {
    PaintLayered(full, paint);
  } else {
    PaintBuffered(ps.hdc, full, paint);
  }
  platform::EndPaint(window_, &ps);
  if (updateNeeded_) platform::InvalidateRect(window_, nullptr, false);
  if (windowShowPending_ && root_ != nullptr) {
    windowShowPending_ = false;
    shadow_.SetShadowReady(true);
    SendNotify(root_, u"windowshow");
  }
}

void CUIPaintManager::PaintTree(platform::HDC hdc, const RECT& paint) {
  root_->DoPaint(hdc, paint, 0);
  for (size_t i = 0; i < postPaint_.size(); ++i) postPaint_[i]->DoPostPaint(hdc, paint, 0);
}

void CUIPaintManager::PaintLayered(bool full, RECT paint) {
  const intptr_t style = platform::GetWindowLongPtrW(window_, platform::kGwlExStyle);
  if ((style & platform::kWsExLayered) == 0) {
    platform::SetWindowLongPtrW(window_, platform::kGwlExStyle, style | platform::kWsExLayered);
  }
  if (full) {
    platform::GetClientRect(window_, &paint);
    ReleaseBackBuffer();
  }
  if (!EnsureBackBuffer()) return;
  platform::FillPixels(offscreenDC_, paint, 0);
  PaintTree(offscreenDC_, paint);
  PresentLayered();
}

void CUIPaintManager::PresentLayered() {
  if (offscreenDC_ == nullptr) return;
  RECT window;
  platform::GetWindowRect(window_, &window);
  const platform::POINT position{window.left, window.top};
  const platform::SIZE size = GetClientSize();
  const platform::POINT origin{0, 0};
  platform::BLENDFUNCTION blend;
  blend.SourceConstantAlpha = static_cast<uint8_t>(opacity_);
  blend.AlphaFormat = platform::kAcSrcAlpha;
  platform::UpdateLayeredWindow(window_, nullptr, &position, &size, offscreenDC_, &origin, 0, &blend,
                                platform::kUlwAlpha);
}

// The client area in one buffer that starts erased; the target's clip keeps what is copied back to
// the paint rectangle. Without a buffer the kept back buffer serves.
void CUIPaintManager::PaintBuffered(platform::HDC target, bool full, const RECT& paint) {
  RECT client;
  platform::GetClientRect(window_, &client);
  platform::HDC buffer = nullptr;
  if (platform::HPAINTBUFFER painting = platform::BeginBufferedPaint(target, client, platform::kBppfErase, &buffer)) {
    PaintTree(buffer, paint);
    platform::EndBufferedPaint(painting, true);
    return;
  }
  PaintBackBuffer(target, full, paint);
}

void CUIPaintManager::PaintBackBuffer(platform::HDC target, bool full, const RECT& paint) {
  if (full) ReleaseBackBuffer();
  if (!EnsureBackBuffer()) return;
  const int saved = platform::SaveDC(offscreenDC_);
  // Erased as the buffered path's buffer is, so that no earlier frame shows through.
  platform::FillPixels(offscreenDC_, paint, 0);
  PaintTree(offscreenDC_, paint);
  platform::BitBlt(target, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top, offscreenDC_,
                   paint.left, paint.top, platform::kSrcCopy);
  platform::RestoreDC(offscreenDC_, saved);
}

bool CUIPaintManager::EnsureBackBuffer() {
  const platform::SIZE client = GetClientSize();
  if (offscreenBitmap_ != nullptr) {
    platform::BITMAP info;
    platform::GetObjectW(offscreenBitmap_, &info);
    if (info.bmWidth == client.cx && info.bmHeight == client.cy) return true;
    ReleaseBackBuffer();
  }
  offscreenBitmap_ = platform::CreateBitmap32(client.cx, client.cy);
  if (offscreenBitmap_ == nullptr) return false;
  offscreenDC_ = platform::CreateCompatibleDC(paintDC_);
  platform::SelectObject(offscreenDC_, offscreenBitmap_);
  return true;
}

void CUIPaintManager::ReleaseBackBuffer() {
  if (offscreenDC_ != nullptr) platform::DeleteDC(offscreenDC_);
  if (offscreenBitmap_ != nullptr) platform::DeleteObject(offscreenBitmap_);
  offscreenDC_ = nullptr;
  offscreenBitmap_ = nullptr;
}

// Printing into a given DC: under glass or blur through a buffer, whose copy keeps the DC's
// pixels whole; otherwise the tree paints straight into it.
void CUIPaintManager::OnPrintClient(platform::HDC hdc) {
  if (root_ == nullptr || hdc == nullptr) return;
  RECT client;
  platform::GetClientRect(window_, &client);
  if (aero_ || blur_) {
    platform::HDC buffer = nullptr;
    if (platform::HPAINTBUFFER painting = platform::BeginBufferedPaint(hdc, client, 0, &buffer)) {
      PaintTree(buffer, client);
      platform::EndBufferedPaint(painting, true);
      return;
    }
  }
  const int saved = platform::SaveDC(hdc);
  PaintTree(hdc, client);
  platform::RestoreDC(hdc, saved);
}

}  // namespace norui
