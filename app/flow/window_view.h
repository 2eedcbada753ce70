#pragma once
// The flow's view of a real window: the named controls of the window's tree, looked up in its paint
// manager, and the window's own show, centre and minimise.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/flow/upgrade_view.h"
#include "ui/builder/ui_window.h"

class CWindowView : public IUpgradeView {
 public:
  explicit CWindowView(norui::CUIWindow& window) : window_(window) {}

  IUpgradeControl* FindControl(std::u16string_view name) override;
  void ShowWindow(WindowShow how) override;
  void CenterWindow() override;
  void Minimize() override;
  platform::HWND GetHWND() const override { return window_.GetHWND(); }

 private:
  class Control : public IUpgradeControl {
   public:
    explicit Control(norui::CUIControl* control) : control_(control) {}
    void SetVisible(bool visible) override;
    void SetText(const std::u16string& text) override;
    void SetFixedHeight(int height) override;
    void SetValue(int value) override;
    norui::CUIControl* control_;
  };

  norui::CUIWindow& window_;
  // One wrapper per control, kept while the window lives.
  std::map<norui::CUIControl*, std::unique_ptr<Control>> controls_;
};
