/*
 * Carries the flow's calls over to a real window and its controls. FindControl turns a name into a
 * control and hands out a wrapper that this view owns; the wrapper's setters then forward to that
 * control. Wrappers hold plain pointers, so one must not be used once its control is gone.
 */
#include "app/flow/window_view.h"

#include "platform/strings.h"
#include "platform/window.h"
#include "ui/controls/progress.h"
#include "ui/core/control.h"

namespace {

norui::CUIControl* NamedWithoutCase(norui::CUIControl* control, void* data) {
  const auto* name = static_cast<const std::u16string_view*>(data);
  return platform::EqualsIgnoreCaseAscii(control->GetName(), *name) ? control : nullptr;
}

}  // namespace

IUpgradeControl* CWindowView::FindControl(std::u16string_view name) {
  norui::CUIPaintManager& pm = window_.GetPaintManager();
  norui::CUIControl* control = pm.FindControl(name);
  if (control == nullptr && pm.GetRoot() != nullptr) {
    // Reached only when the manager's own lookup found nothing: the whole tree is searched from
    // the root, comparing names without case.
    control = pm.GetRoot()->FindControl(NamedWithoutCase, &name, norui::FindAll);
  }
  if (control == nullptr) return nullptr;
  // A control seen for the first time gets a null entry here, which the next line fills, so
  // repeated lookups return the same pointer.
  std::unique_ptr<Control>& wrapper = controls_[control];
  if (wrapper == nullptr) wrapper = std::make_unique<Control>(control);
  return wrapper.get();
}

void CWindowView::ShowWindow(WindowShow how) {
  switch (how) {
    case WindowShow::kHide:
      window_.ShowWindow(false, false);
      break;
    case WindowShow::kShowNoActivate:
      window_.ShowWindow(true, false);
      break;
    case WindowShow::kShow:
      // A normal show: a minimised window comes back as well.
      platform::ShowWindow(window_.GetHWND(), platform::kSwShowNormal);
      platform::SetForegroundWindow(window_.GetHWND());
      break;
  }
}

void CWindowView::CenterWindow() { window_.CenterWindow(); }

void CWindowView::Minimize() { window_.SendMessage(platform::kWmSysCommand, platform::kScMinimize, 0); }

void CWindowView::Control::SetVisible(bool visible) { control_->SetVisible(visible); }

void CWindowView::Control::SetText(const std::u16string& text) { control_->SetText(text); }

void CWindowView::Control::SetFixedHeight(int height) { control_->SetFixedHeight(height); }

void CWindowView::Control::SetValue(int value) {
  // A control that offers no Progress interface ignores the value.
  if (auto* progress = static_cast<norui::CUIProgress*>(control_->GetInterface(u"Progress"))) progress->SetValue(value);
}
