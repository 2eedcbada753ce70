// A list scrolls in its body: the forwarded operations and bars, the selected row scrolled into
// view, the wheel that scrolls or selects, the page keys, and the header's columns following a
// horizontal scroll.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui_controls/list_fixture.h"
#include "ui/core/scroll_bar.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_header.h"

namespace {

using namespace norui;
using listtest::KeyEvent;
using listtest::ListWindow;
using listtest::MakeEvent;
using platform::RECT;
using platform::SIZE;

// A 300 × 120 list with a 20-pixel header of one 100-pixel column over the given number of rows
// of 20 pixels: the body shows 100 pixels of them.
std::u16string Rows(int count, std::u16string_view attributes) {
  std::u16string markup = u"<List scrollbarani=\"false\" " + std::u16string(attributes) +
                          u"><ListHeader height=\"20\"><ListHeaderItem width=\"100\"/></ListHeader>";
  for (int i = 0; i < count; ++i) markup += u"<ListLabelItem height=\"20\"/>";
  return markup + u"</List>";
}

constexpr RECT kRect{0, 0, 300, 120};

TEST(ListScroll, TheBodysBarsAndOperationsAreTheLists) {
  ListWindow w(Rows(10, u"vscrollbar=\"true\""), kRect);
  CUIList* list = w.list();
  CUIListBody* body = list->GetList();
  ASSERT_NE(body->GetVerticalScrollBar(), nullptr);
  EXPECT_EQ(list->GetVerticalScrollBar(), body->GetVerticalScrollBar());
  EXPECT_EQ(list->GetHorizontalScrollBar(), nullptr);
  EXPECT_TRUE(body->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(list->GetScrollRange().cy, 100);
  list->SetScrollPos(SIZE{0, 30});
  EXPECT_EQ(body->GetScrollPos().cy, 30);
  EXPECT_EQ(w.Row(0)->GetPos().top, -10);
  list->EndDown();
  EXPECT_EQ(list->GetScrollPos().cy, 100);
  list->HomeUp();
  EXPECT_EQ(list->GetScrollPos().cy, 0);
  list->LineDown();
  EXPECT_GT(body->GetScrollPos().cy, 0);

  // The list's own layout stays put: only the body's content scrolls.
  list->SetScrollPos(SIZE{0, 50});
  w.LayOut();
  EXPECT_EQ(list->GetHeader()->GetPos().top, 0);
  EXPECT_EQ(body->GetPos().top, 20);
  EXPECT_EQ(w.Row(0)->GetPos().top, -30);

  list->EnableScrollBar(false, false);
  EXPECT_EQ(body->GetVerticalScrollBar(), nullptr);
}

TEST(ListScroll, ASelectedRowIsScrolledIntoView) {
  ListWindow w(Rows(10, u"vscrollbar=\"true\""), kRect);
  ASSERT_TRUE(w.list()->SelectItem(7));  // 160..180 below the view's bottom at 120
  EXPECT_EQ(w.list()->GetScrollPos().cy, 60);
  EXPECT_EQ(w.Row(7)->GetPos().bottom, 120);
  ASSERT_TRUE(w.list()->SelectItem(5));  // already in view: nothing moves
  EXPECT_EQ(w.list()->GetScrollPos().cy, 60);
  ASSERT_TRUE(w.list()->SelectItem(1));  // above the view's top at 20
  EXPECT_EQ(w.list()->GetScrollPos().cy, 20);
  EXPECT_EQ(w.Row(1)->GetPos().top, 20);
}

TEST(ListScroll, AVisibleHorizontalBarShortensTheView) {
  ListWindow w(Rows(10, u"vscrollbar=\"true\" hscrollbar=\"true\""), kRect);
  // A column wider than the body makes the horizontal bar show.
  w.list()->GetHeader()->GetItemAt(0)->SetFixedWidth(400);
  w.LayOut();
  CUIScrollBar* bar = w.list()->GetHorizontalScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVisible());
  const int viewBottom = 120 - bar->GetFixedHeight();
  ASSERT_TRUE(w.list()->SelectItem(4));  // 100..120
  EXPECT_EQ(w.Row(4)->GetPos().bottom, viewBottom);
}

TEST(ListScroll, TheWheelScrollsTheBodyUnlessItSelects) {
  ListWindow w(Rows(10, u"vscrollbar=\"true\""), kRect);
  UIEvent wheel = MakeEvent(EventScrollWheel, platform::POINT{10, 30}, 1);
  w.Row(0)->Event(wheel);
  EXPECT_GT(w.list()->GetScrollPos().cy, 0);
  EXPECT_EQ(w.list()->GetCurSel(), -1);

  w.list()->SetScrollPos(SIZE{0, 0});
  w.list()->SetAttribute(u"scrollselect", u"true");
  ASSERT_TRUE(w.list()->SelectItem(0));
  w.Row(0)->Event(wheel);
  EXPECT_EQ(w.list()->GetCurSel(), 1);
  EXPECT_EQ(w.list()->GetScrollPos().cy, 0);  // selecting instead of scrolling
}

TEST(ListScroll, APageKeyOnARowPagesTheBodyOnce) {
  ListWindow w(Rows(20, u"vscrollbar=\"true\""), kRect);
  ASSERT_EQ(w.list()->GetScrollRange().cy, 300);
  UIEvent pageDown = KeyEvent(platform::kVkNext);
  w.Row(0)->Event(pageDown);
  EXPECT_EQ(w.list()->GetScrollPos().cy, 100);
  UIEvent pageUp = KeyEvent(platform::kVkPrior);
  w.list()->Event(pageUp);
  EXPECT_EQ(w.list()->GetScrollPos().cy, 0);
}

TEST(ListScroll, TheHeaderAndTheColumnsFollowAHorizontalScroll) {
  ListWindow w(u"<List hscrollbar=\"true\"><ListHeader height=\"20\"><ListHeaderItem width=\"200\"/>"
               u"<ListHeaderItem width=\"300\"/></ListHeader><ListLabelItem height=\"20\"/></List>",
               kRect);
  CUIList* list = w.list();
  CUIScrollBar* bar = list->GetHorizontalScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVisible());
  EXPECT_EQ(list->GetScrollRange().cx, 200);  // the columns' 500 pixels in 300
  // The bar got its range at the end of the first layout; from the next one on, rows span the
  // whole scrolled width.
  w.LayOut();
  EXPECT_EQ(w.Row(0)->GetPos().right, 500);

  list->SetScrollPos(SIZE{50, 0});
  const tagListInfo& info = *list->GetListInfo();
  EXPECT_EQ(ctltest::Text(info.columnRects[0]), "-50,0,150,20");
  EXPECT_EQ(ctltest::Text(info.columnRects[1]), "150,0,450,20");
  EXPECT_EQ(list->GetHeader()->GetItemAt(1)->GetPos().left, 150);
  EXPECT_EQ(w.Row(0)->GetPos().left, -50);

  // A new layout keeps the columns where the scroll put them.
  w.LayOut();
  EXPECT_EQ(ctltest::Text(info.columnRects[1]), "150,0,450,20");
  list->SetScrollPos(SIZE{0, 0});
  EXPECT_EQ(ctltest::Text(info.columnRects[0]), "0,0,200,20");
}

TEST(ListScroll, ARowRepaintsNothingUnderTheBodysScrollBar) {
  ListWindow w(Rows(10, u"vscrollbar=\"true\""), kRect, 300, 120);
  w.window().TakeUpdateRect();
  w.Row(0)->Invalidate();
  const int barWidth = w.list()->GetVerticalScrollBar()->GetFixedWidth();
  EXPECT_EQ(ctltest::Text(w.window().TakeUpdateRect()), "0,20," + std::to_string(300 - barWidth) + ",40");
}

}  // namespace
