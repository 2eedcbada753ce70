#pragma once
// What the control tests share: one application object with the shipped skin or a skin written by
// the test, an offscreen window for a paint manager, and a listener that records notifications.
#include <string>
#include <vector>

#include "platform/window.h"
#include "tests/support/surface.h"
#include "tests/support/ui_app.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_event.h"

namespace ctltest {

using testsupport::TestApp;

// The program's application object, initialised on first use.
TestApp& App();
// The application's skin becomes the shipped one, or a folder with these files (path -> content).
void UseShippedSkin();
void UseFolderSkin(const std::vector<std::pair<std::string, std::string>>& files);

// An offscreen window of the given client size, shown without activation, with a paint manager
// attached to it.
class TestWindow {
 public:
  explicit TestWindow(int width = 500, int height = 408);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  platform::HWND hwnd() const { return hwnd_; }
  norui::CUIPaintManager& manager() { return manager_; }
  // The bounding box of what waits to be painted, empty when nothing; then nothing waits any more.
  platform::RECT TakeUpdateRect();

 private:
  platform::HWND hwnd_ = nullptr;
  norui::CUIPaintManager manager_;
};

class Recorder : public norui::IUINotify {
 public:
  void OnNotify(norui::UINotification& notification) override { seen.push_back(notification); }
  int Count(std::u16string_view type) const;

  std::vector<norui::UINotification> seen;
};

// Rectangles print as l,t,r,b in failure messages.
using testsupport::Text;

}  // namespace ctltest
