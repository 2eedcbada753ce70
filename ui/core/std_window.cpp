#include "ui/core/std_window.h"

#include "platform/message_queue.h"

namespace norui {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

namespace {

// The window property that holds the object of a superclassed window.
constexpr std::u16string_view kObjectProperty = u"WndX";

}  // namespace

CStdWindow::~CStdWindow() {
  if (hwnd_ == nullptr || !platform::IsWindow(hwnd_)) return;
  const HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, 0);
  platform::RemoveProp(hwnd, kObjectProperty);
  platform::DestroyWindow(hwnd);
}

std::u16string_view CStdWindow::GetSuperClassName() const { return {}; }

UINT CStdWindow::GetClassStyle() const { return 0; }

LRESULT CStdWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return oldWndProc_(hwnd_, msg, wParam, lParam);
}

void CStdWindow::OnFinalMessage(HWND) {}

bool CStdWindow::RegisterWindowClass() {
  platform::WNDCLASSEXW cls;
  cls.style = GetClassStyle();
  cls.lpfnWndProc = &CStdWindow::WndProc;
  cls.hCursor = platform::LoadCursor(platform::IDC_ARROW);
  cls.lpszClassName = std::u16string(GetWindowClassName());
  return platform::RegisterClassEx(cls) || platform::GetLastError() == platform::ERROR_CLASS_ALREADY_EXISTS;
}

bool CStdWindow::RegisterSuperclass() {
  platform::WNDCLASSEXW cls;
  if (!platform::GetClassInfoEx(GetSuperClassName(), &cls)) return false;
  oldWndProc_ = cls.lpfnWndProc;
  cls.lpfnWndProc = &CStdWindow::SuperclassProc;
  cls.lpszClassName = std::u16string(GetWindowClassName());
  return platform::RegisterClassEx(cls) || platform::GetLastError() == platform::ERROR_CLASS_ALREADY_EXISTS;
}

HWND CStdWindow::Create(HWND parent, std::u16string_view title, platform::DWORD style, platform::DWORD exStyle, int x,
                        int y, int width, int height) {
  const bool superclass = !GetSuperClassName().empty();
  if (superclass ? !RegisterSuperclass() : !RegisterWindowClass()) return nullptr;
  hwnd_ = platform::CreateWindowEx(exStyle, GetWindowClassName(), title, style, x, y, width, height, parent, this);
  return hwnd_;
}

HWND CStdWindow::Create(HWND parent, std::u16string_view title, platform::DWORD style, platform::DWORD exStyle,
                        const platform::RECT& rect) {
  return Create(parent, title, style, exStyle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CStdWindow::ShowWindow(bool show, bool takeFocus) {
  if (!platform::IsWindow(hwnd_)) return;
  platform::ShowWindow(hwnd_, show ? (takeFocus ? platform::SW_SHOW : platform::SW_SHOWNOACTIVATE) : platform::SW_HIDE);
}

void CStdWindow::Close(UINT code) {
  if (platform::IsWindow(hwnd_)) platform::PostMessage(hwnd_, platform::WM_CLOSE, code, 0);
}

// Windows here are all top-level: the area is the work area, the reference the owner's window.
void CStdWindow::CenterWindow(HWND reference) {
  if (!platform::IsWindow(hwnd_)) return;
  if (reference == nullptr) reference = platform::GetOwner(hwnd_);
  if (reference != nullptr && (!platform::IsWindowVisible(reference) || platform::IsIconic(reference))) {
    reference = nullptr;
  }
  platform::RECT window;
  platform::GetWindowRect(hwnd_, &window);
  const platform::RECT area = platform::GetWorkArea();
  platform::RECT center = area;
  if (reference != nullptr) platform::GetWindowRect(reference, &center);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  int x = (center.left + center.right) / 2 - width / 2;
  int y = (center.top + center.bottom) / 2 - height / 2;
  if (x + width > area.right) x = area.right - width;
  if (x < area.left) x = area.left;
  if (y + height > area.bottom) y = area.bottom - height;
  if (y < area.top) y = area.top;
  platform::SetWindowPos(hwnd_, nullptr, x, y, -1, -1,
                         platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

LRESULT CStdWindow::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::SendMessage(hwnd_, msg, wParam, lParam);
}

bool CStdWindow::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::PostMessage(hwnd_, msg, wParam, lParam);
}

LRESULT CStdWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CStdWindow* self = nullptr;
  if (msg == platform::WM_NCCREATE) {
    const auto* create = reinterpret_cast<const platform::CREATESTRUCTW*>(lParam);
    self = static_cast<CStdWindow*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, reinterpret_cast<intptr_t>(self));
  } else {
    self = reinterpret_cast<CStdWindow*>(platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
    if (msg == platform::WM_NCDESTROY && self != nullptr) {
      const LRESULT result = platform::DefWindowProc(hwnd, msg, wParam, lParam);
      platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      self->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (self == nullptr) return platform::DefWindowProc(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

LRESULT CStdWindow::SuperclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CStdWindow* self = nullptr;
  if (msg == platform::WM_NCCREATE) {
    const auto* create = reinterpret_cast<const platform::CREATESTRUCTW*>(lParam);
    self = static_cast<CStdWindow*>(create->lpCreateParams);
    platform::SetProp(hwnd, kObjectProperty, self);
    self->hwnd_ = hwnd;
  } else {
    self = static_cast<CStdWindow*>(platform::GetProp(hwnd, kObjectProperty));
    if (msg == platform::WM_NCDESTROY && self != nullptr) {
      const LRESULT result = self->oldWndProc_(hwnd, msg, wParam, lParam);
      platform::RemoveProp(hwnd, kObjectProperty);
      self->hwnd_ = nullptr;
      self->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (self == nullptr) return platform::DefWindowProc(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

}  // namespace norui
