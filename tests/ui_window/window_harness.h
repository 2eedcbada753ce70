#pragma once
// What the window tests share: the application object, a window built from markup text (on the
// offscreen backend on Linux), a message pump and a listener that records notifications.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "tests/support/surface.h"
#include "tests/support/ui_app.h"
#include "ui/builder/ui_window.h"
#include "ui/core/control.h"
#include "ui/core/message_loop.h"

namespace wintest {

using testsupport::TestApp;

// The program's application object with the shipped skin, and a message loop for this thread.
TestApp& App();
norui::CUIMessageLoop& Loop();

// A control that logs the events it gets as "name:kind" into a shared log and answers Tab when
// its name starts with "tab". The markup makes it with the class name "Probe".
class Probe : public norui::CUIControl {
 public:
  explicit Probe(std::vector<std::string>* log) : log_(log) {}
  uint32_t GetControlFlags() const override;
  bool Activate() override;
  void DoEvent(norui::UIEvent& event) override;
  // Runs inside every event, before it is logged.
  std::function<void(norui::UIEvent&)> onEvent;

 private:
  std::vector<std::string>* log_;
};

// A window built from markup text; it records what the library calls on it.
class MarkupWindow : public norui::CUIWindow {
 public:
  explicit MarkupWindow(std::u16string markup) : markup_(std::move(markup)) {}
  // The window goes while the probes can still log into this object.
  ~MarkupWindow() override;

  std::u16string_view GetWindowClassName() const override { return u"NoruiTestWindow"; }
  std::u16string_view GetSkinFile() const override { return markup_; }
  bool IsCaptionBlocker(norui::CUIControl* control) const override;
  void InitWindow() override;
  void OnSizeTypeChanged(platform::WPARAM type) override { sizeTypes.push_back(type); }
  void OnNotify(norui::UINotification& notification) override { seen.push_back(notification); }
  void OnFinalMessage(platform::HWND hwnd) override;
  // Probes, and the list classes an application makes.
  norui::CUIControl* CreateControl(std::u16string_view className) override;
  Probe* FindProbe(std::u16string_view name);

  // Creates the window hidden at 0,0 (its size comes from the markup).
  platform::HWND CreateHidden();
  // Shows it without activation and paints until nothing waits.
  void ShowAndPaint();
  int Count(std::u16string_view type) const;
  std::vector<std::u16string> Types() const;

  // Controls with one of these names block the caption.
  std::vector<std::u16string> blockers;
  std::vector<platform::WPARAM> sizeTypes;
  std::vector<norui::UINotification> seen;
  bool rootAtInit = false;
  bool handleAtInit = false;
  platform::HWND finalHandle = nullptr;
  bool handleClearedAtFinal = false;
  // What the probes of this window log.
  std::vector<std::string> events;

 private:
  std::u16string markup_;
};

// Dispatches every message waiting for this thread, through the loop's filters, until none is left.
void Pump();
// Pumps until the predicate holds or the time runs out (generous: the machine is shared).
bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 20000);

platform::POINT ScreenPoint(platform::HWND hwnd, int x, int y);
// What the window shows at a client point, as 0xAARRGGBB: the frame the offscreen backend last
// presented on Linux, the window's screen on Windows (opaque there).
uint32_t ShownPixel(platform::HWND hwnd, int x, int y);
platform::LRESULT HitTest(platform::HWND hwnd, int x, int y);
// Rectangles print as l,t,r,b in failure messages.
using testsupport::Text;

}  // namespace wintest
