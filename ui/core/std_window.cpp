/*
 * Ties a C++ object to one platform window, either of a class of its own or of an existing class
 * whose procedure is wrapped. Create registers the class and passes the object along as the
 * creation parameter; the static procedure stores that pointer with the window at kWmNcCreate and
 * looks it up for later messages, which go to HandleMessage. At kWmNcDestroy the link is cut and
 * OnFinalMessage runs. An own class keeps the pointer in the window's user data, a superclassed
 * one in a window property.
 */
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

// Both links are removed because either procedure may be serving the window. With no object to
// find, they skip HandleMessage, and OnFinalMessage does not run on this path.
CStdWindow::~CStdWindow() {
  if (hwnd_ == nullptr || !platform::IsWindow(hwnd_)) return;
  const HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  platform::SetWindowLongPtrW(hwnd, platform::kGwlpUserData, 0);
  platform::RemovePropW(hwnd, kObjectProperty);
  platform::DestroyWindow(hwnd);
}

std::u16string_view CStdWindow::GetSuperClassName() const { return {}; }

UINT CStdWindow::GetClassStyle() const { return 0; }

LRESULT CStdWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is the default procedure unless RegisterSuperclass has replaced it with that of the
  // wrapped class.
  return oldWndProc_(hwnd_, msg, wParam, lParam);
}

void CStdWindow::OnFinalMessage(HWND) {}

bool CStdWindow::RegisterWindowClass() {
  platform::WNDCLASSEXW cls;
  cls.style = GetClassStyle();
  cls.lpfnWndProc = &CStdWindow::WndProc;
  cls.hCursor = platform::LoadCursorW(platform::kIdcArrow);
  cls.lpszClassName = std::u16string(GetWindowClassName());
  return platform::RegisterClassExW(cls) || platform::GetLastError() == platform::kErrorClassAlreadyExists;
}

bool CStdWindow::RegisterSuperclass() {
  platform::WNDCLASSEXW cls;
  if (!platform::GetClassInfoExW(GetSuperClassName(), &cls)) return false;
  // Kept per object, so this has to run for each creation, even when the class name is registered
  // already.
  oldWndProc_ = cls.lpfnWndProc;
  cls.lpfnWndProc = &CStdWindow::SuperclassProc;
  cls.lpszClassName = std::u16string(GetWindowClassName());
  return platform::RegisterClassExW(cls) || platform::GetLastError() == platform::kErrorClassAlreadyExists;
}

HWND CStdWindow::Create(HWND parent, std::u16string_view title, platform::DWORD style, platform::DWORD exStyle, int x,
                        int y, int width, int height) {
  const bool superclass = !GetSuperClassName().empty();
  if (superclass ? !RegisterSuperclass() : !RegisterWindowClass()) return nullptr;
  // The handle is already stored during this call, at kWmNcCreate, so HandleMessage can use it for
  // the creation messages that follow.
  hwnd_ = platform::CreateWindowExW(exStyle, GetWindowClassName(), title, style, x, y, width, height, parent, this);
  return hwnd_;
}

HWND CStdWindow::Create(HWND parent, std::u16string_view title, platform::DWORD style, platform::DWORD exStyle,
                        const platform::RECT& rect) {
  return Create(parent, title, style, exStyle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CStdWindow::ShowWindow(bool show, bool takeFocus) {
  if (!platform::IsWindow(hwnd_)) return;
  platform::ShowWindow(hwnd_, show ? (takeFocus ? platform::kSwShow : platform::kSwShowNoActivate) : platform::kSwHide);
}

void CStdWindow::Close(UINT code) {
  if (platform::IsWindow(hwnd_)) platform::PostMessageW(hwnd_, platform::kWmClose, code, 0);
}

// Windows here are all top-level: the area is the work area, the reference the owner's window.
void CStdWindow::CenterWindow(HWND reference) {
  if (!platform::IsWindow(hwnd_)) return;
  if (reference == nullptr) reference = platform::GetOwner(hwnd_);
  // A hidden or minimised reference gives no useful place on screen, so the work area takes over.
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
  // A reference from 100 to 500 and a window 200 wide give 300 - 100 = 200.
  int x = (center.left + center.right) / 2 - width / 2;
  int y = (center.top + center.bottom) / 2 - height / 2;
  // The left and top checks come last, so a window larger than the area keeps its left-top corner
  // in view: 1200 wide in an area from 0 to 1000, x becomes -200, then 0.
  if (x + width > area.right) x = area.right - width;
  if (x < area.left) x = area.left;
  if (y + height > area.bottom) y = area.bottom - height;
  if (y < area.top) y = area.top;
  platform::SetWindowPos(hwnd_, nullptr, x, y, -1, -1,
                         platform::kSwpNoSize | platform::kSwpNoZOrder | platform::kSwpNoActivate);
}

LRESULT CStdWindow::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::SendMessageW(hwnd_, msg, wParam, lParam);
}

bool CStdWindow::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::PostMessageW(hwnd_, msg, wParam, lParam);
}

LRESULT CStdWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CStdWindow* self = nullptr;
  if (msg == platform::kWmNcCreate) {
    const auto* create = reinterpret_cast<const platform::CREATESTRUCTW*>(lParam);
    self = static_cast<CStdWindow*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    platform::SetWindowLongPtrW(hwnd, platform::kGwlpUserData, reinterpret_cast<intptr_t>(self));
  } else {
    self = reinterpret_cast<CStdWindow*>(platform::GetWindowLongPtrW(hwnd, platform::kGwlpUserData));
    if (msg == platform::kWmNcDestroy && self != nullptr) {
      // Default handling comes first and OnFinalMessage last, with the result held in a local: an
      // override may delete the object, so self is not touched afterwards. HandleMessage never
      // gets this message.
      const LRESULT result = platform::DefWindowProcW(hwnd, msg, wParam, lParam);
      platform::SetWindowLongPtrW(hwnd, platform::kGwlpUserData, 0);
      self->hwnd_ = nullptr;
      self->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (self == nullptr) return platform::DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

// Works like WndProc but leaves the user data alone, since the wrapped class may use it itself.
LRESULT CStdWindow::SuperclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CStdWindow* self = nullptr;
  if (msg == platform::kWmNcCreate) {
    const auto* create = reinterpret_cast<const platform::CREATESTRUCTW*>(lParam);
    self = static_cast<CStdWindow*>(create->lpCreateParams);
    platform::SetPropW(hwnd, kObjectProperty, self);
    self->hwnd_ = hwnd;
  } else {
    self = static_cast<CStdWindow*>(platform::GetPropW(hwnd, kObjectProperty));
    if (msg == platform::kWmNcDestroy && self != nullptr) {
      // The wrapped class's procedure gets the last message too, so that it can release what it
      // holds for the window.
      const LRESULT result = self->oldWndProc_(hwnd, msg, wParam, lParam);
      platform::RemovePropW(hwnd, kObjectProperty);
      self->hwnd_ = nullptr;
      self->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (self == nullptr) return platform::DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->HandleMessage(msg, wParam, lParam);
}

}  // namespace norui
