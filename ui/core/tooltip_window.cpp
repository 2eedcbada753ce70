/*
 * Shows a short text in a topmost popup near the mouse and draws it with plain GDI calls.
 * CreateFor makes the window and its font once; after that SetToolInfo stores the text and
 * TrackActivate measures, places and shows the popup. Measure and Paint share the font, the
 * padding and the text format, so the text wraps in the painted window as it was measured.
 */
#include "ui/core/tooltip_window.h"

#include <algorithm>

#include "platform/device_context.h"
#include "platform/window.h"

namespace norui {

using platform::LPARAM;
using platform::LRESULT;
using platform::RECT;
using platform::UINT;
using platform::WPARAM;

namespace {

// Padding around the text, the border colour and the background of the tip.
constexpr int kPadding = 4;
constexpr platform::COLORREF kBorder = platform::Rgb(0x76, 0x76, 0x76);
constexpr platform::COLORREF kBackground = platform::Rgb(0xFF, 0xFF, 0xE1);
constexpr platform::COLORREF kText = platform::Rgb(0, 0, 0);
// The tip sits this far below the mouse, clear of the pointer's shape.
constexpr int kBelowPointer = 20;
// Used for both measuring and drawing; a flag given to only one of them could make the text
// outgrow its window. Without the prefix flag, an ampersand would be drawn as an underline.
constexpr UINT kTextFormat = platform::kDtNoPrefix | platform::kDtExpandTabs;

}  // namespace

bool CUITooltipWindow::CreateFor(platform::HWND owner) {
  owner_ = owner;
  font_.reset(platform::CreateFontIndirectW(platform::GetIconTitleLogFont()));
  // The size of 1 by 1 is a placeholder, as TrackActivate sets the real one before each showing.
  return Create(owner, u"", platform::kWsPopup,
                platform::kWsExToolWindow | platform::kWsExTopmost | platform::kWsExNoActivate, 0, 0, 1, 1) !=
         nullptr;
}

// Only stores the values: a tip already on screen is neither resized nor repainted until
// TrackActivate(true) runs.
void CUITooltipWindow::SetToolInfo(std::u16string_view text, const RECT& rect) {
  text_ = text;
  toolRect_ = rect;
}

bool CUITooltipWindow::IsVisible() const { return hwnd_ != nullptr && platform::IsWindowVisible(hwnd_); }

// Windows waits one double-click time before it shows a tip.
platform::DWORD CUITooltipWindow::GetInitialDelay() const { return platform::GetDoubleClickTime(); }

platform::SIZE CUITooltipWindow::Measure() {
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  const platform::HFONT old = platform::SelectObject(dc, font_.get());
  // Word breaking needs a positive width, hence the lower limit of 1. The calculation then
  // replaces the right and bottom edges with those of the text: 120 by 16 returns 128 by 24 with
  // the padding.
  RECT text{0, 0, std::max(1, maxWidth_), 0};
  platform::DrawTextW(dc, text_, &text, kTextFormat | platform::kDtWordBreak | platform::kDtCalcRect);
  platform::SelectObject(dc, old);
  platform::DeleteDC(dc);
  return platform::SIZE{text.right - text.left + 2 * kPadding, text.bottom - text.top + 2 * kPadding};
}

void CUITooltipWindow::TrackActivate(bool show) {
  if (hwnd_ == nullptr) return;
  if (!show) {
    platform::ShowWindow(hwnd_, platform::kSwHide);
    return;
  }
  const platform::SIZE size = Measure();
  platform::POINT at;
  platform::GetCursorPos(&at);
  at.y += kBelowPointer;
  const RECT work = platform::GetWorkArea();
  // With a work area from 0 to 1920 and a tip 200 wide, a mouse at 1800 puts the left edge at
  // 1720. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // forbids, when the tip is larger than the work area; its left and top edges then stay in view.
  at.x = std::clamp(at.x, work.left, std::max(work.left, work.right - size.cx));
  at.y = std::clamp(at.y, work.top, std::max(work.top, work.bottom - size.cy));
  platform::SetWindowPos(hwnd_, platform::kHwndTopmost, at.x, at.y, size.cx, size.cy, platform::kSwpNoActivate);
  // The popup may already be visible at the same size with an older text, so a repaint is asked
  // for explicitly.
  platform::InvalidateRect(hwnd_, nullptr, false);
  platform::ShowWindow(hwnd_, platform::kSwShowNoActivate);
}

void CUITooltipWindow::Paint() {
  platform::PAINTSTRUCT ps;
  if (platform::BeginPaint(hwnd_, &ps) == nullptr) return;
  RECT client;
  platform::GetClientRect(hwnd_, &client);
  platform::HBRUSH border = platform::CreateSolidBrush(kBorder);
  platform::HBRUSH background = platform::CreateSolidBrush(kBackground);
  // The whole area is filled in the border colour first; the background, one pixel smaller on each
  // side, leaves a frame of it.
  platform::FillRect(ps.hdc, client, border);
  RECT inside = client;
  platform::InflateRect(&inside, -1, -1);
  platform::FillRect(ps.hdc, inside, background);
  platform::DeleteObject(border);
  platform::DeleteObject(background);
  const platform::HFONT old = platform::SelectObject(ps.hdc, font_.get());
  platform::SetBkMode(ps.hdc, platform::kTransparent);
  platform::SetTextColor(ps.hdc, kText);
  RECT text = client;
  platform::InflateRect(&text, -kPadding, -kPadding);
  platform::DrawTextW(ps.hdc, text_, &text, kTextFormat | platform::kDtWordBreak);
  platform::SelectObject(ps.hdc, old);
  platform::EndPaint(hwnd_, &ps);
}

LRESULT CUITooltipWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case platform::kWmPaint:
      Paint();
      return 0;
    case platform::kWmEraseBkgnd:
      // Reports the background as erased, because Paint covers the whole client area and a
      // separate erase would only flicker.
      return 1;
    case platform::kWmMouseActivate:
      return 3;  // MA_NOACTIVATE
    default:
      return CStdWindow::HandleMessage(msg, wParam, lParam);
  }
}

}  // namespace norui
