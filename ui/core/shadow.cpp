/*
 * Keeps a separate layered window under an owner window and paints it with an image that reaches
 * past the owner's edges by a border. AttachShadow enters the pair in the map behind Owners and
 * swaps in a procedure that finds the shadow through that map; DetachShadow undoes both.
 * RefreshShadowVisibility decides whether the shadow may be seen, ShowShadow acts on that, and
 * UpdateShadow builds the picture. The image, border and alpha setters store their value before
 * asking for a redraw, so they also work while no window exists. The class has to be registered
 * before attaching, and the shadow enabled before it is marked ready.
 */
#include "ui/core/shadow.h"

#include <algorithm>

#include "platform/device_context.h"
#include "ui/core/paint_manager.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::HWND;
using platform::RECT;

CUIShadow::~CUIShadow() { DetachShadow(); }

std::map<HWND, CUIShadow*>& CUIShadow::Owners() {
  static std::map<HWND, CUIShadow*> owners;
  return owners;
}

bool CUIShadow::RegisterShadowClass() {
  platform::WNDCLASSEXW cls;
  cls.style = platform::kCsHRedraw | platform::kCsVRedraw;
  cls.lpfnWndProc = &CUIShadow::ShadowWindowProc;
  cls.hCursor = platform::LoadCursorW(platform::kIdcArrow);
  // The system's window colour, white here.
  cls.hbrBackground = platform::StockBrush(platform::kWhiteBrush);
  cls.lpszClassName = std::u16string(kShadowClassName);
  return platform::RegisterClassExW(cls) || platform::GetLastError() == platform::kErrorClassAlreadyExists;
}

platform::LRESULT CUIShadow::ShadowWindowProc(HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                              platform::LPARAM lParam) {
  // Only the owner's end takes the shadow away.
  if (msg == platform::kWmClose && platform::IsWindow(platform::GetParent(hwnd))) return 0;
  return platform::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CUIShadow::AttachShadow(HWND owner, CUIPaintManager* manager) {
  if (window_ != nullptr || !platform::IsWindow(owner) || HasShadow(owner) ||
      !platform::GetClassInfoExW(kShadowClassName, nullptr) || !platform::IsCompositionEnabled()) {
    return;
  }
  window_ = platform::CreateWindowExW(platform::kWsExLayered, kShadowClassName, u"", platform::kWsPopup, 0, 0, 0, 0,
                                     owner, nullptr);
  if (window_ == nullptr) return;
  manager_ = manager;
  // The entry has to be there before the procedure changes: ShadowOwnerProc sends messages of a
  // window it cannot find to the default procedure, past the owner's own.
  Owners()[owner] = this;
  previousProc_ = reinterpret_cast<platform::WNDPROC>(
      platform::SetWindowLongPtrW(owner, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(&CUIShadow::ShadowOwnerProc)));
}

void CUIShadow::DetachShadow() {
  // The owner is found by searching for this object, as no member keeps its handle. A second call,
  // such as the destructor's after an explicit detach, finds neither entry nor window and does
  // nothing.
  auto& owners = Owners();
  for (auto it = owners.begin(); it != owners.end(); ++it) {
    if (it->second != this) continue;
    const HWND owner = it->first;
    owners.erase(it);
    if (previousProc_ != nullptr) {
      platform::SetWindowLongPtrW(owner, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(previousProc_));
    }
    break;
  }
  previousProc_ = nullptr;
  if (window_ != nullptr) {
    // Cleared first, so that code reached while the window is being destroyed already sees a
    // shadow without one.
    const HWND window = window_;
    window_ = nullptr;
    platform::DestroyWindow(window);
  }
}

bool CUIShadow::HasShadow(HWND owner) { return Owners().count(owner) != 0; }

HWND CUIShadow::Owner() const { return window_ != nullptr ? platform::GetParent(window_) : nullptr; }

void CUIShadow::EnableShadow(bool on) {
  enabled_ = on;
  UpdateShadow(Owner());
}

void CUIShadow::SetShadowImage(std::u16string_view image) {
  image_ = image;
  UpdateShadow(Owner());
}

void CUIShadow::SetShadowActiveImage(std::u16string_view image) {
  activeImage_ = image;
  UpdateShadow(Owner());
}

void CUIShadow::SetShadowBorder(int left, int top, int right, int bottom) {
  border_ = RECT{left, top, right, bottom};
  UpdateShadow(Owner());
}

void CUIShadow::SetShadowActive(bool on) {
  active_ = on;
  // Without an active image both states draw the same picture, so a redraw would change nothing.
  if (!activeImage_.empty()) UpdateShadow(Owner());
}

void CUIShadow::SetShadowTransparent(bool on) {
  transparent_ = on;
  if (window_ == nullptr) return;
  // Only one bit is changed in the style read back, which keeps the layered bit that
  // UpdateLayeredWindow needs.
  intptr_t style = platform::GetWindowLongPtrW(window_, platform::kGwlExStyle);
  if (on) {
    style |= platform::kWsExTransparent;
  } else {
    style &= ~static_cast<intptr_t>(platform::kWsExTransparent);
  }
  platform::SetWindowLongPtrW(window_, platform::kGwlExStyle, style);
  UpdateShadow(Owner());
}

void CUIShadow::SetShadowAlpha(int alpha) {
  alpha_ = alpha;
  if (window_ != nullptr) UpdateShadow(Owner());
}

void CUIShadow::SetShadowReady(bool on) {
  // While the shadow is disabled the call is dropped, not remembered.
  if (!enabled_ || ready_ == on) return;
  ready_ = on;
  if (on) RefreshShadowVisibility(Owner(), true);
}

void CUIShadow::ShowShadow(bool show, bool drawNow) {
  if (CanShowShadow() && show) {
    // Set before drawing, because UpdateShadow returns at once while it is false.
    shown_ = true;
    if (drawNow) {
      UpdateShadow(Owner());
    } else {
      // The owner's next kWmPaint picks this up in OnOwnerMessage.
      updatePending_ = true;
    }
    if (window_ != nullptr && !platform::IsWindowVisible(window_)) platform::ShowWindow(window_, platform::kSwShowNoActivate);
    return;
  }
  if (window_ != nullptr && platform::IsWindowVisible(window_)) platform::ShowWindow(window_, platform::kSwHide);
  shown_ = false;
}

void CUIShadow::RefreshShadowVisibility(HWND owner, bool drawNow) {
  // With aero glass on a composing desktop the system draws the window's shadow itself.
  const bool systemShadow = manager_ != nullptr && manager_->IsAero() && platform::IsCompositionEnabled();
  ShowShadow(enabled_ && !platform::IsZoomed(owner) && !platform::IsIconic(owner) && !systemShadow, drawNow);
}

void CUIShadow::UpdateShadow(HWND owner) {
  if (!shown_ || !enabled_ || !ready_ || window_ == nullptr || !platform::IsWindowVisible(owner)) return;
  const std::u16string& image = active_ && !activeImage_.empty() ? activeImage_ : image_;
  RECT owned;
  if (!platform::GetWindowRect(owner, &owned)) return;
  // An owner from (100, 100) to (500, 400) with a border of 10 on each side gives 420 by 320,
  // placed at (90, 90) below.
  const int width = border_.left + border_.right + (owned.right - owned.left);
  const int height = border_.top + border_.bottom + (owned.bottom - owned.top);
  if (width <= 0 || height <= 0) return;

  platform::HDC memory = platform::CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  // Negative height: a top-down DIB.
  platform::HBITMAP bitmap = CUIRender::CreateDib32(memory, width, -height, &bits);
  if (bitmap == nullptr) {
    platform::DeleteDC(memory);
    return;
  }
  const platform::HBITMAP old = platform::SelectObject(memory, bitmap);
  const RECT area{0, 0, width, height};
  // The image's corners keep the shadow's edges unscaled; only its middle parts stretch.
  if (manager_ != nullptr && !image.empty()) CUIRender::DrawImageDescription(memory, manager_, area, area, image);

  platform::POINT position{owned.left - border_.left, owned.top - border_.top};
  platform::SIZE size{width, height};
  platform::POINT source{0, 0};
  platform::BLENDFUNCTION blend;
  blend.BlendOp = platform::kAcSrcOver;
  // The clamp comes before the narrowing cast, which would otherwise turn 300 into 44; this way it
  // becomes 255.
  blend.SourceConstantAlpha = static_cast<uint8_t>(std::clamp(alpha_, 0, 255));
  blend.AlphaFormat = platform::kAcSrcAlpha;
  // The screen's DC serves as the target, as it may on Windows: the window's own DC would only
  // make a back buffer that a layered window never shows.
  platform::UpdateLayeredWindow(window_, nullptr, &position, &size, memory, &source, 0, &blend, platform::kUlwAlpha);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  platform::SelectObject(memory, old);
  platform::DeleteObject(bitmap);
  platform::DeleteDC(memory);
}

}  // namespace norui
