#include "ui/builder/ui_window.h"

#include "platform/message_queue.h"
#include "ui/core/control.h"
#include "ui/core/ui_app.h"

namespace norui {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

CUIWindow::~CUIWindow() {
  // A window that outlives its object is destroyed while the paint manager can still let it go.
  if (hwnd_ != nullptr && platform::IsWindow(hwnd_)) platform::DestroyWindow(hwnd_);
}

LRESULT CUIWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window's own handlers run inside the dispatch too: a kWmDestroy sent from a notification
  // handler lets the tree go only once the message that ran the handler has returned.
  CUIPaintManager::DispatchScope scope(&paintManager_);
  LRESULT result = 0;
  if (paintManager_.MessageHandler(msg, wParam, lParam, result)) return result;
  if (HandleCustomMessage(hwnd_, msg, wParam, lParam, result)) return result;
  const HWND hwnd = hwnd_;
  result = CStdWindow::HandleMessage(msg, wParam, lParam);
  // The move loop swallows the button release that ended it.
  if (msg == platform::kWmSysCommand && (wParam & 0xFFF0) == platform::kScMove) {
    platform::PostMessageW(hwnd, platform::kWmNcLButtonUp, wParam, lParam);
  }
  return result;
}

void CUIWindow::OnCreate() {
  paintManager_.AttachWindow(hwnd_);
  CUIBuilder builder;
  CUIControl* root = builder.Create(GetSkinFile(), GetSkinType(), this, &paintManager_, nullptr, GetSkinWindowName());
  paintManager_.AttachDialog(root);
  paintManager_.AddNotifier(this);
  InitWindow();
  if (CUIApp* app = GetUIApp()) app->AddMessageFilter(this);
}

bool CUIWindow::HandleCustomMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case platform::kWmCreate:
      OnCreate();
      return false;
    case platform::kWmDestroy:
      if (CUIApp* app = GetUIApp()) app->RemoveMessageFilter(this);
      paintManager_.DetachWindow();
      return false;
    case platform::kWmSize:
      if (wParam == platform::kSizeMinimized || wParam == platform::kSizeMaximized) {
        OnSizeTypeChanged(wParam);
      } else if (wParam == platform::kSizeRestored && lastSizeType_ == platform::kSizeMaximized) {
        OnSizeTypeChanged(platform::kSizeRestored);
      }
      lastSizeType_ = wParam;
      return false;
    case platform::kWmNcHitTest:
      // There is no desktop composition here, so no glass answers first.
      result = OnNcHitTest(hwnd, wParam, lParam);
      return result != 0;
    case platform::kWmDwmCompositionChanged:
      OnCompositionChanged();
      return false;
    default:
      return false;
  }
}

std::u16string_view CUIWindow::GetSkinFile() const { return {}; }
std::u16string_view CUIWindow::GetSkinType() const { return {}; }
std::u16string_view CUIWindow::GetSkinWindowName() const { return {}; }
bool CUIWindow::IsCaptionBlocker(CUIControl*) const { return false; }
void CUIWindow::InitWindow() {}
void CUIWindow::OnSizeTypeChanged(WPARAM) {}
void CUIWindow::OnCompositionChanged() {}

LRESULT CUIWindow::OnNcHitTest(HWND hwnd, WPARAM, LPARAM lParam) {
  const platform::POINT screen{platform::GetXLParam(lParam), platform::GetYLParam(lParam)};
  platform::RECT window;
  if (!platform::GetWindowRect(hwnd, &window)) return 0;
  const int x = screen.x;
  const int y = screen.y;

  // Caption bands are measured inwards from each edge; a zero band still holds the edge line.
  const platform::RECT caption = paintManager_.GetCaptionRect();
  bool isCaption = (window.left <= x && x <= window.left + caption.left) ||
                   (window.right - caption.right <= x && x <= window.right) ||
                   (window.top <= y && y <= window.top + caption.top) ||
                   (window.bottom - caption.bottom <= y && y <= window.bottom);
  if (isCaption) {
    platform::POINT client = screen;
    platform::ScreenToClient(hwnd, &client);
    isCaption = !IsCaptionBlocker(paintManager_.FindControl(client));
  }

  if (platform::IsZoomed(hwnd)) return isCaption ? platform::kHtCaption : 0;

  // Sizing borders reach 4 pixels beyond the window's edge.
  const platform::RECT box = paintManager_.GetSizeBox();
  int row = 1;
  if (window.top - 4 <= y && y < window.top + box.top) {
    row = 0;
  } else if (window.bottom - box.bottom <= y && y < window.bottom + 4) {
    row = 2;
  }
  int column = 1;
  if (window.left - 4 <= x && x < window.left + box.left) {
    column = 0;
  } else if (window.right - box.right <= x && x < window.right + 4) {
    column = 2;
  }
  if (row != 1 || column != 1) {
    isCaption = false;
  } else if (isCaption) {
    row = 0;
  }
  static constexpr LRESULT kCodes[3][3] = {
      {platform::kHtTopLeft, platform::kHtTop, platform::kHtTopRight},
      {platform::kHtLeft, 0, platform::kHtRight},
      {platform::kHtBottomLeft, platform::kHtBottom, platform::kHtBottomRight},
  };
  if (row == 0 && column == 1 && isCaption) return platform::kHtCaption;
  return kCodes[row][column];
}

bool CUIWindow::PreTranslateMessage(platform::MSG* msg) { return paintManager_.TranslateMessage(msg); }

void CUIWindow::OnNotify(UINotification&) {}

CUIControl* CUIWindow::CreateControl(std::u16string_view) { return nullptr; }

}  // namespace norui
