/*
 * Gives each window object a class name built from the tick count and a random number, and decides
 * by a control's class whether a point over it may drag the window.
 */
#include "app/flow/window_base.h"

#include <cstdio>
#include <random>

#include "platform/strings.h"
#include "platform/tick.h"
#include "ui/core/control.h"

CWindowBase::CWindowBase() {
  static std::mt19937 random{std::random_device{}()};
  char name[64];
  // The remainder is padded to three digits, so 7 is written as 007.
  std::snprintf(name, sizeof name, "_LorvaneTime_%d%03d", static_cast<int>(platform::GetTickCount()),
                static_cast<int>(random() % 1000));
  className_ = platform::Utf8ToUtf16(name);
}

bool CWindowBase::IsCaptionBlocker(norui::CUIControl* control) const {
  // No control under the point means nothing blocks it.
  if (control == nullptr) return false;
  static constexpr std::u16string_view kBlockers[] = {u"UIEXButton", u"UIEXProgress", u"UISlider",
                                                      u"UIButton",   u"UIText",       u"UIEdit",
                                                      u"UICombo",    u"UIScrollBar",  u"UICalender"};
  for (std::u16string_view blocker : kBlockers) {
    if (platform::EqualsIgnoreCaseAscii(control->GetClass(), blocker)) return true;
  }
  return false;
}
