#pragma once
// The upgrade window's controls kept in memory: the named controls of the window's markup with their
// text, visibility, fixed height and value. Serves tests and console front ends until, and besides,
// the drawn window; every change can be reported as a line of text.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/flow/upgrade_view.h"

class CHeadlessView : public IUpgradeView {
 public:
  class Control : public IUpgradeControl {
   public:
    Control(CHeadlessView& owner, std::u16string name, std::u16string text, bool visible)
        : owner_(owner), name_(std::move(name)), text_(std::move(text)), visible_(visible) {}
    void SetVisible(bool visible) override;
    void SetText(const std::u16string& text) override;
    void SetFixedHeight(int height) override;
    void SetValue(int value) override;

    const std::u16string& Name() const { return name_; }
    const std::u16string& Text() const { return text_; }
    bool Visible() const { return visible_; }
    int FixedHeight() const { return fixedHeight_; }
    int Value() const { return value_; }

   private:
    CHeadlessView& owner_;
    std::u16string name_;
    std::u16string text_;
    bool visible_;
    int fixedHeight_ = 0;
    int value_ = 0;
  };

  // Takes every element of the markup that has a name, with its "text" and "visible" attributes.
  // False when the markup does not parse.
  bool LoadMarkup(std::u16string_view markup);
  void SetHWND(platform::HWND hwnd) { hwnd_ = hwnd; }
  // Called with a line describing each change (UTF-8), for example "page main_ver_history".
  void SetChangeListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

  IUpgradeControl* FindControl(std::u16string_view name) override;
  void ShowWindow(WindowShow how) override;
  void CenterWindow() override;
  void Minimize() override;
  platform::HWND GetHWND() const override { return hwnd_; }

  const Control* Find(std::u16string_view name) const;
  // The page among "main_ver_*" pages that is visible; empty when none or several are.
  std::u16string VisiblePage() const;
  bool WindowVisible() const { return windowVisible_; }
  bool Centred() const { return centred_; }
  int TimesMinimised() const { return minimised_; }

 private:
  void Report(const std::string& line) const;

  std::map<std::u16string, std::unique_ptr<Control>> controls_;  // by lower-cased name
  std::function<void(const std::string&)> listener_;
  platform::HWND hwnd_ = nullptr;
  bool windowVisible_ = false;
  bool centred_ = false;
  int minimised_ = 0;
};
