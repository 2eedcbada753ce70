#pragma once
// What the list tests share: the application's factory for the list classes the builder leaves to
// it, a list built from markup inside an offscreen window, and short ways to reach rows and send
// events.
#include <string>
#include <string_view>

#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/extended/list.h"
#include "ui/extended/list_interfaces.h"

namespace listtest {

// Makes List, ListHeaderItem and ListContainerItem, as the application window does.
class ListFactory : public norui::IUIBuilderCallback {
 public:
  norui::CUIControl* CreateControl(std::u16string_view className) override;
};

// A list built from the markup of its element (without the Window element around it), made the
// root of an offscreen window and laid out at the rectangle.
class ListWindow {
 public:
  ListWindow(std::u16string_view listMarkup, const platform::RECT& rect, int width = 400, int height = 300);
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

  norui::CUIList* list() const { return list_; }
  ctltest::TestWindow& window() { return window_; }
  ctltest::Recorder& recorder() { return recorder_; }
  norui::CUIControl* Row(int index) const { return list_->GetItemAt(index); }
  norui::IUIListItem* Item(int index) const;
  // Lays the list out again at its rectangle.
  void LayOut();

 private:
  ctltest::TestWindow window_;
  ctltest::Recorder recorder_;
  norui::CUIList* list_ = nullptr;
};

// Three rows "r0".."r2", 20 pixels high, under a header of two columns 100 and 80 wide.
std::u16string ThreeRows(std::u16string_view listAttributes = {});

norui::UIEvent MakeEvent(int kind, platform::POINT point = {}, platform::WPARAM wParam = 0);
norui::UIEvent KeyEvent(char16_t key);

}  // namespace listtest
