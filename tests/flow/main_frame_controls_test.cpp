// The application window's factory for the control classes the layout builder does not know.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/flow/main_frame.h"
#include "platform/strings.h"
#include "ui/core/builder.h"
#include "ui/core/container.h"
#include "ui/core/control.h"

namespace {

TEST(MainFrameControls, TheFrameMakesProgressBarsTileLayoutsAndTheAnimatedControls) {
  CMainFrame frame;
  struct Case {
    std::u16string_view element;
    std::u16string_view classText;
  };
  const Case cases[] = {
      {u"Progress", u"UIProgress"},         {u"tilelayout", u"UIContainer"}, {u"AniTabLayout", u"UIAniTabLayout"},
      {u"anitablayout", u"UIAniTabLayout"}, {u"AniLabel", u"UIAniLabel"},   {u"ANIBUTTON", u"UIAniButton"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<norui::CUIControl> control(frame.CreateControl(c.element));
    ASSERT_NE(control, nullptr) << platform::Utf16ToUtf8(c.element);
    EXPECT_EQ(control->GetClass(), c.classText);
  }
  for (std::u16string_view other : {u"AniPanel", u"EXLabel", u"Label", u""}) {
    EXPECT_EQ(frame.CreateControl(other), nullptr);
  }
}

TEST(MainFrameControls, AnimatedElementsOfTheMarkupReachTheFrame) {
  CMainFrame frame;
  norui::CUIBuilder builder;
  std::unique_ptr<norui::CUIControl> root(builder.Create(
      u"<Window><AniTabLayout animation=\"false\"><AniLabel /><AniButton /></AniTabLayout></Window>", {}, &frame));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetClass(), u"UIAniTabLayout");
  auto* pages = static_cast<norui::IUIContainer*>(root->GetInterface(u"IContainer"));
  ASSERT_EQ(pages->GetCount(), 2);
  EXPECT_EQ(pages->GetItemAt(0)->GetClass(), u"UIAniLabel");
  EXPECT_EQ(pages->GetItemAt(1)->GetClass(), u"UIAniButton");
}

}  // namespace
