/*
 * Builds test windows from markup text and keeps a record of what the UI library does to them. App
 * and Loop create one application object and one message loop on first use, and
 * MarkupWindow::CreateHidden calls App first so that the skin and the loop are set up before the
 * window exists. Probes made by CreateControl write into their window's events vector, so that
 * vector has to outlive the control tree. Posted messages are handled when a test calls Pump or
 * PumpUntil, which offer them to the loop's filters before dispatching them.
 */
#include "tests/ui_window/window_harness.h"

#include <cstdlib>
#include <map>

#include "platform/message_queue.h"
#include "platform/module.h"
#include "platform/strings.h"
#include "tests/support/scoped_environment.h"
#include "platform/tick.h"
#include "ui/core/control.h"
#include "ui/extended/list.h"
#include "ui/extended/list_header_item.h"
#include "ui/extended/list_item.h"

namespace wintest {
namespace {

// Linux chooses its window backend once per process, at the first window call; Windows has one.
const bool kOffscreen = testsupport::SetEnvironmentVariableUtf8("VESK_WINDOW_BACKEND", "offscreen");

}  // namespace

TestApp& App() {
  (void)kOffscreen;
  static TestApp app;
  // The lambda runs once, when this static is first initialised, so later calls neither repeat
  // Init nor add the loop again.
  static const bool initialised = [] {
    app.Init(platform::ProgramModule());
    testsupport::UseShippedSkin(app.GetResourceManager());
    app.AddMessageLoop(&Loop());
    return true;
  }();
  (void)initialised;
  return app;
}

norui::CUIMessageLoop& Loop() {
  static norui::CUIMessageLoop loop;
  return loop;
}

uint32_t Probe::GetControlFlags() const {
  // A search that may start only at position 0 is a prefix test: "tab1" gives the flag, "mytab"
  // and "Tab1" give 0.
  return GetName().rfind(u"tab", 0) == 0 ? norui::kControlFlagTabStop : 0;
}

bool Probe::Activate() {
  // A refused activation is not logged, so an ":activate" entry means that the base class accepted
  // it.
  if (!CUIControl::Activate()) return false;
  log_->push_back(platform::Utf16ToUtf8(GetName()) + ":activate");
  return true;
}

void Probe::DoEvent(norui::UIEvent& event) {
  // The hook gets the event by reference and runs first, so a kind it changes is the one looked
  // up, logged and passed to the base class.
  if (onEvent) onEvent(event);
  static const std::map<int, const char*> kNames = {
      {norui::EventKeyDown, "keydown"},        {norui::EventKeyUp, "keyup"},
      {norui::EventChar, "char"},              {norui::EventSysKey, "syskey"},
      {norui::EventMouseMove, "move"},         {norui::EventMouseLeave, "leave"},
      {norui::EventMouseEnter, "enter"},       {norui::EventMouseHover, "hover"},
      {norui::EventButtonDown, "down"},        {norui::EventButtonUp, "up"},
      {norui::EventDoubleClick, "dblclick"},   {norui::EventRightButtonDown, "rdown"},
      {norui::EventRightButtonUp, "rup"},      {norui::EventContextMenu, "menu"},
      {norui::EventScrollWheel, "wheel"},      {norui::EventKillFocus, "killfocus"},
      {norui::EventSetFocus, "setfocus"},      {norui::EventWindowSize, "size"},
      {norui::EventSetCursor, "cursor"},       {norui::EventTimer, "timer"},
  };
  const auto name = kNames.find(event.kind);
  log_->push_back(platform::Utf16ToUtf8(GetName()) + ":" + (name != kNames.end() ? name->second : "?"));
  CUIControl::DoEvent(event);
}

norui::CUIControl* MarkupWindow::CreateControl(std::u16string_view className) {
  if (className == u"Probe") return new Probe(&events);
  // The list classes that an application window makes.
  if (platform::EqualsIgnoreCaseAscii(className, u"List")) return new norui::CUIList();
  if (platform::EqualsIgnoreCaseAscii(className, u"ListHeaderItem")) return new norui::CUIListHeaderItem();
  if (platform::EqualsIgnoreCaseAscii(className, u"ListContainerItem")) return new norui::CUIListContainerItem();
  return nullptr;
}

Probe* MarkupWindow::FindProbe(std::u16string_view name) {
  // Null for a missing name and also for a control that is not a Probe.
  return dynamic_cast<Probe*>(paintManager_.FindControl(name));
}

MarkupWindow::~MarkupWindow() {
  // Destroying the window here, not in a base destructor, lets OnFinalMessage still reach this
  // class's override. The handle is null when the window was never created or has already ended.
  if (GetHWND() != nullptr) platform::DestroyWindow(GetHWND());
}

bool MarkupWindow::IsCaptionBlocker(norui::CUIControl* control) const {
  if (control == nullptr) return false;
  for (const std::u16string& name : blockers) {
    if (control->GetName() == name) return true;
  }
  return false;
}

void MarkupWindow::InitWindow() {
  // Sampled during the call, because the same checks made after creation would not prove the
  // order.
  rootAtInit = paintManager_.GetRoot() != nullptr;
  handleAtInit = paintManager_.GetPaintWindow() == hwnd_;
}

void MarkupWindow::OnFinalMessage(platform::HWND hwnd) {
  finalHandle = hwnd;
  handleClearedAtFinal = GetHWND() == nullptr;
}

platform::HWND MarkupWindow::CreateHidden() {
  App();
  return Create(nullptr, u"test", platform::kWsPopup, 0, 0, 0, 0, 0);
}

void MarkupWindow::ShowAndPaint() {
  ShowWindow(true, false);
  Pump();
}

int MarkupWindow::Count(std::u16string_view type) const {
  int n = 0;
  for (const auto& notification : seen) n += notification.type == type ? 1 : 0;
  return n;
}

std::vector<std::u16string> MarkupWindow::Types() const {
  std::vector<std::u16string> types;
  for (const auto& notification : seen) types.push_back(notification.type);
  return types;
}

void Pump() {
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
    // A message that a filter claims is neither translated nor dispatched.
    if (!Loop().PreTranslateMessage(&msg)) {
      platform::TranslateMessage(msg);
      platform::DispatchMessageW(msg);
    }
  }
}

bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  const uint32_t start = platform::GetTickCount();
  while (!done()) {
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 is 0x20,
    // or 32 ms. The predicate is tested before the time, so success in the last round still
    // counts.
    if (platform::GetTickCount() - start > timeoutMs) return false;
    platform::WaitMessage(20);
    Pump();
  }
  return true;
}

platform::POINT ScreenPoint(platform::HWND hwnd, int x, int y) {
  platform::POINT point{x, y};
  platform::ClientToScreen(hwnd, &point);
  return point;
}

platform::LRESULT HitTest(platform::HWND hwnd, int x, int y) {
  // The hit-test message carries screen coordinates, while callers pass client points, which may
  // lie outside the window.
  const platform::POINT screen = ScreenPoint(hwnd, x, y);
  return platform::SendMessageW(hwnd, platform::kWmNcHitTest, 0, platform::MakePointLParam(screen.x, screen.y));
}

}  // namespace wintest
