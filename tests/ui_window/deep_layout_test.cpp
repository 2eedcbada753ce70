// A window whose layout nests as deep as markup may lays out and paints it (recursively, level by
// level); one level deeper the window comes up empty instead of crashing.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui_window/window_harness.h"
#include "ui/resources/markup.h"

namespace {

using wintest::MarkupWindow;

// A window with a label at the given element depth (the Window element is at depth 1).
std::u16string LabelAtDepth(uint32_t depth) {
  std::u16string text = u"<Window size=\"120,80\">";
  for (uint32_t i = 2; i < depth; ++i) text += u"<VerticalLayout>";
  text += u"<Label name=\"bottom\" text=\"deep\" />";
  for (uint32_t i = 2; i < depth; ++i) text += u"</VerticalLayout>";
  return text + u"</Window>";
}

TEST(DeepLayout, AWindowNestedToTheLimitShowsAndPaintsAndOneDeeperComesUpEmpty) {
  MarkupWindow deep(LabelAtDepth(norui::kMaxMarkupDepth));
  ASSERT_NE(deep.CreateHidden(), nullptr);
  deep.ShowAndPaint();
  norui::CUIControl* bottom = deep.GetPaintManager().FindControl(u"bottom");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(wintest::Text(bottom->GetPos()), "0,0,120,80");

  MarkupWindow deeper(LabelAtDepth(norui::kMaxMarkupDepth + 1));
  ASSERT_NE(deeper.CreateHidden(), nullptr);
  deeper.ShowAndPaint();
  EXPECT_EQ(deeper.GetPaintManager().GetRoot(), nullptr);
}

}  // namespace
