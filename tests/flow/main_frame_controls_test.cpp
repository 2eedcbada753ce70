// The application window's factory for the control classes the layout builder does not know.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/flow/main_frame.h"
#include "platform/strings.h"
#include "ui/builder/builder.h"
#include "ui/core/container.h"
#include "ui/core/control.h"

namespace {

// Asks the factory directly, without a builder. Element names match without case, as "tilelayout"
// and "ANIBUTTON" show, and the class text tells which control was made.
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
    // The caller owns what CreateControl returns, so the pointer goes straight into a unique_ptr.
    std::unique_ptr<norui::CUIControl> control(frame.CreateControl(c.element));
    ASSERT_NE(control, nullptr) << platform::Utf16ToUtf8(c.element);
    EXPECT_EQ(control->GetClass(), c.classText);
  }
  // Names the frame does not handle give null. Label is among them, although the builder can make
  // one itself.
  for (std::u16string_view other : {u"AniPanel", u"EXLabel", u"Label", u""}) {
    EXPECT_EQ(frame.CreateControl(other), nullptr);
  }
}

// ListLabelItem and ListContainerItem share the class text UIListItem, so the class alone cannot
// tell them apart. Each is therefore also asked for an interface.
TEST(MainFrameControls, TheFrameMakesTheListFamily) {
  CMainFrame frame;
  struct Case {
    std::u16string_view element;
    std::u16string_view interfaceName;
    std::u16string_view classText;
  };
  const Case cases[] = {
      {u"list", u"List", u"UIList"},
      {u"ListHeader", u"ListHeader", u"UIListHeader"},
      {u"LISTHEADERITEM", u"ListHeaderItem", u"UIListHeaderItem"},
      {u"ListLabelItem", u"IListItem", u"UIListItem"},
      {u"ListContainerItem", u"IContainer", u"UIListItem"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<norui::CUIControl> control(frame.CreateControl(c.element));
    ASSERT_NE(control, nullptr) << platform::Utf16ToUtf8(c.element);
    EXPECT_NE(control->GetInterface(c.interfaceName), nullptr) << platform::Utf16ToUtf8(c.element);
    EXPECT_EQ(control->GetClass(), c.classText);
  }
  // Extended controls nothing here describes are not made.
  for (std::u16string_view other : {u"EXButton", u"EXContainer", u"EXListContainerElement", u"Child"}) {
    EXPECT_EQ(frame.CreateControl(other), nullptr);
  }
}

// Goes through the builder, which is given the frame as its callback for elements it does not make
// itself. The Window element yields no control of its own here: the root is the List inside it.
TEST(MainFrameControls, ListElementsOfTheMarkupReachTheFrame) {
  CMainFrame frame;
  norui::CUIBuilder builder;
  std::unique_ptr<norui::CUIControl> root(builder.Create(
      u"<Window><List><ListHeader><ListHeaderItem text=\"A\"/></ListHeader><ListLabelItem text=\"a\"/>"
      u"<ListContainerItem><Label/></ListContainerItem></List></Window>",
      {}, &frame));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetClass(), u"UIList");
  auto* rows = static_cast<norui::IUIContainer*>(root->GetInterface(u"IContainer"));
  // The List has three children in the markup, but the ListHeader is not counted as a row, which
  // leaves the label item at 0 and the container item at 1.
  ASSERT_EQ(rows->GetCount(), 2);
  EXPECT_EQ(rows->GetItemAt(0)->GetText(), u"a");
  EXPECT_NE(rows->GetItemAt(1)->GetInterface(u"Container"), nullptr);
}

// The same route for the animated classes: both the tab layout and the children nested in it come
// from the frame, and the children keep the order of the markup.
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
