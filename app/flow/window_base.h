#pragma once
// The application's window base: a window of the UI library with a class name of its own, double
// clicks, and the controls that keep a caption point from dragging the window.
#include <string>
#include <string_view>

#include "ui/builder/ui_window.h"

class CWindowBase : public norui::CUIWindow {
 public:
  // Makes the class name "_LorvaneTime_<tick><three random digits>".
  CWindowBase();

  std::u16string_view GetWindowClassName() const override { return className_; }
  platform::UINT GetClassStyle() const override { return platform::kCsDblClks; }
  // Buttons, progress bars of the extended kind, sliders, texts, edits, combos, scroll bars and
  // calendars block the caption; labels and plain progress bars drag the window.
  bool IsCaptionBlocker(norui::CUIControl* control) const override;

 private:
  std::u16string className_;
};
