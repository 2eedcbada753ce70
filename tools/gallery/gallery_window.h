#pragma once
// The gallery's window: the skin's layout "IDX_GALLERY" with the library's extended controls. It
// gives the list's rows their column texts and writes every notification it receives, timer ticks
// aside, as one line.
#include <cstdio>
#include <string_view>

#include "ui/builder/ui_window.h"

class CGalleryWindow : public norui::CUIWindow {
 public:
  static constexpr std::u16string_view kClassName = u"VeskGallery";
  static constexpr std::u16string_view kSkinFile = u"IDX_GALLERY";

  // Notifications go to log as "<type> <sender name> <wParam> <lParam>" ("-" for a sender without a
  // name); none without a log.
  explicit CGalleryWindow(std::FILE* log = nullptr) : log_(log) {}

  std::u16string_view GetWindowClassName() const override { return kClassName; }
  std::u16string_view GetSkinFile() const override { return kSkinFile; }
  platform::UINT GetClassStyle() const override { return platform::kCsDblClks; }
  // Buttons in the title bar are clicked, not dragged.
  bool IsCaptionBlocker(norui::CUIControl* control) const override;
  // The end of the window ends the message loop.
  bool HandleCustomMessage(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                           platform::LRESULT& result) override;
  // A row's text "a|b|c" is split into its columns.
  void InitWindow() override;
  void OnNotify(norui::UINotification& notification) override;
  norui::CUIControl* CreateControl(std::u16string_view className) override;

 private:
  std::FILE* log_;
};
