// The procedure installed on a window with a shadow: the owner's moves, sizes, stacking, showing and
// activation reach the shadow before the owner's own procedure sees them.
#include "platform/message_queue.h"
#include "ui/core/shadow.h"

namespace norui {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

// Windows calls this with a bare handle, so the map supplies the object. A window without an entry
// gets default handling, since its previous procedure is known only to the shadow.
LRESULT CUIShadow::ShadowOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto it = Owners().find(hwnd);
  if (it == Owners().end()) return platform::DefWindowProcW(hwnd, msg, wParam, lParam);
  return it->second->OnOwnerMessage(hwnd, msg, wParam, lParam);
}

// Passing the owner as the window to insert after puts the shadow directly beneath it. With a left
// border of 10, an owner at x 100 puts the shadow at x 90.
void CUIShadow::FollowOwner(HWND owner, int x, int y) {
  platform::SetWindowPos(window_, owner, x - border_.left, y - border_.top, 0, 0,
                         platform::kSwpNoActivate | platform::kSwpNoRedraw | platform::kSwpNoSize);
}

LRESULT CUIShadow::OnOwnerMessage(HWND owner, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A local copy, because the member may be cleared, or this object gone, by the time the message
  // is passed on.
  const platform::WNDPROC previous = previousProc_;
  if (msg == platform::kWmDestroy) {
    // Everything is undone before the owner's procedure sees kWmDestroy, so a handler that deletes
    // this shadow finds nothing left to detach. This also runs while the shadow is disabled.
    platform::SetWindowLongPtrW(owner, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(previous));
    Owners().erase(owner);
    previousProc_ = nullptr;
    if (window_ != nullptr) {
      const HWND window = window_;
      window_ = nullptr;
      platform::DestroyWindow(window);
    }
    return platform::CallWindowProcW(previous, owner, msg, wParam, lParam);
  }
  if (!enabled_) return platform::CallWindowProcW(previous, owner, msg, wParam, lParam);

  switch (msg) {
    case platform::kWmMove: {
      platform::RECT rect;
      // The message carries the position of the client area, so the window's own rectangle is
      // asked for instead.
      if (platform::GetWindowRect(owner, &rect)) FollowOwner(owner, rect.left, rect.top);
      break;
    }
    case platform::kWmSize: {
      const uint16_t width = platform::LoWord(static_cast<uintptr_t>(lParam));
      const uint16_t height = platform::HiWord(static_cast<uintptr_t>(lParam));
      if (wParam == platform::kSizeMaximized || wParam == platform::kSizeMinimized) {
        ShowShadow(false, false);
      } else if (platform::IsWindowVisible(owner)) {
        // Growing uncovers shadow-less edges at once; a smaller shadow can wait for the next paint.
        RefreshShadowVisibility(owner, width > lastWidth_ || height > lastHeight_);
      }
      lastWidth_ = width;
      lastHeight_ = height;
      break;
    }
    case platform::kWmPaint:
      if (updatePending_) {
        UpdateShadow(owner);
        updatePending_ = false;
      }
      break;
    case platform::kWmShowWindow: {
      // Unlike the other cases, the owner's procedure runs first here. Until the map is seen to
      // name this shadow still, no member may be touched, as the object may have been deleted.
      const LRESULT result = platform::CallWindowProcW(previous, owner, msg, wParam, lParam);
      // The owner's own handling may have let the window or this shadow go.
      const auto it = Owners().find(owner);
      if (it == Owners().end() || it->second != this) return result;
      if (wParam != 0) {
        RefreshShadowVisibility(owner, true);
      } else {
        ShowShadow(false, false);
      }
      return result;
    }
    case platform::kWmActivateApp:
    case platform::kWmNcActivate:
      platform::SetWindowPos(window_, owner, 0, 0, 0, 0,
                             platform::kSwpNoActivate | platform::kSwpNoRedraw | platform::kSwpNoMove | platform::kSwpNoSize);
      break;
    case platform::kWmWindowPosChanged: {
      const auto* pos = reinterpret_cast<const platform::WINDOWPOS*>(lParam);
      if (pos == nullptr) break;
      // A pure move needs no new picture; a changed size does, and UpdateShadow then sets position
      // and size together.
      if (pos->flags & platform::kSwpNoSize) {
        FollowOwner(owner, pos->x, pos->y);
      } else if (static_cast<uint16_t>(pos->cx) != lastWidth_ || static_cast<uint16_t>(pos->cy) != lastHeight_) {
        UpdateShadow(owner);
        lastWidth_ = static_cast<uint16_t>(pos->cx);
        lastHeight_ = static_cast<uint16_t>(pos->cy);
      }
      if (pos->flags & platform::kSwpShowWindow) {
        RefreshShadowVisibility(owner, true);
      } else if ((pos->flags & platform::kSwpHideWindow) || platform::IsIconic(owner) || !platform::IsWindowVisible(owner)) {
        ShowShadow(false, false);
      }
      break;
    }
    case platform::kWmExitSizeMove:
      UpdateShadow(owner);
      break;
    case platform::kWmDwmCompositionChanged:
      // Whether the system draws its own shadow depends on composition, so the choice is made
      // afresh.
      if (platform::IsWindowVisible(owner)) {
        RefreshShadowVisibility(owner, true);
      } else {
        ShowShadow(false, false);
      }
      break;
    default:
      break;
  }
  return platform::CallWindowProcW(previous, owner, msg, wParam, lParam);
}

}  // namespace norui
