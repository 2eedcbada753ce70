// The page bar: pages in groups of ten, the buttons of the shown group, and "pagechanged" from the
// list when a page is chosen.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui_controls/list_fixture.h"
#include "ui/controls/button.h"
#include "ui/extended/list_pager.h"

namespace {

using namespace norui;
using listtest::ListWindow;

class Pager : public ::testing::Test {
 protected:
  CUIListPager* pager() const { return w_.list()->GetPager(); }
  // Returns the page index of every change since the fixture was made, oldest first. The recorder
  // is not cleared, so a test sees its whole history.
  std::vector<platform::WPARAM> PagesChanged() {
    std::vector<platform::WPARAM> pages;
    for (const UINotification& n : w_.recorder().seen) {
      if (n.type == u"pagechanged") {
        EXPECT_EQ(n.sender, w_.list());
        pages.push_back(n.wParam);
      }
    }
    return pages;
  }
  // Counts over the ten fixed button slots, which are reused for whichever group is shown.
  int VisiblePageButtons() const {
    int n = 0;
    for (int i = 0; i < kListPagesPerGroup; ++i) n += pager()->GetPageButton(i)->IsVisible() ? 1 : 0;
    return n;
  }

  // The value of pagerstyle is itself a list of attributes, so its inner quotes must be escaped.
  ListWindow w_{listtest::ThreeRows(u"pager=\"true\" pagerstyle=\"height=&quot;24&quot;\""), platform::RECT{0, 0, 400, 200}};
};

TEST_F(Pager, ThePagerStartsWithoutPagesAndWithItsButtonsHidden) {
  EXPECT_EQ(pager()->GetPageCount(), 0);
  // Minus one stands for no page and no group, so even index 0 is refused below.
  EXPECT_EQ(pager()->GetCurPage(), -1);
  EXPECT_EQ(pager()->GetCurGroup(), -1);
  EXPECT_EQ(VisiblePageButtons(), 0);
  EXPECT_FALSE(pager()->GetPrevButton()->IsVisible());
  EXPECT_FALSE(pager()->GetPrevButton()->IsEnabled());
  EXPECT_FALSE(pager()->GetNextButton()->IsEnabled());
  EXPECT_EQ(pager()->GetPrevButton()->GetName(), u"prevbtn");
  EXPECT_EQ(pager()->GetNextButton()->GetName(), u"nextbtn");
  EXPECT_EQ(pager()->GetPageButton(0)->GetName(), u"pagebtn");
  EXPECT_FALSE(pager()->ShowGroup(0));
  EXPECT_FALSE(pager()->SelectPage(0));
}

TEST_F(Pager, PagesComeInGroupsOfTenAndTheButtonsWalkThem) {
  // 25 pages make groups of 10, 10 and 5. Setting the count also selects page 0, which is the
  // first notification in the list at the end.
  pager()->SetPageCount(25);
  EXPECT_EQ(pager()->GetGroupCount(), 3);
  EXPECT_EQ(pager()->GetCurGroup(), 0);
  EXPECT_EQ(pager()->GetCurPage(), 0);
  EXPECT_EQ(VisiblePageButtons(), 10);
  // Indexes start at 0 but labels at 1, so slot 9 of the first group reads 10.
  EXPECT_EQ(pager()->GetPageButton(9)->GetText(), u"10");
  EXPECT_TRUE(pager()->GetPageButton(0)->IsChecked());
  EXPECT_TRUE(pager()->GetPrevButton()->IsVisible());
  EXPECT_FALSE(pager()->GetPrevButton()->IsEnabled());
  EXPECT_TRUE(pager()->GetNextButton()->IsEnabled());

  ASSERT_TRUE(pager()->GetNextButton()->Activate());  // "lclick" of the next button
  // Changing the group also selects its first page, here index 10.
  EXPECT_EQ(pager()->GetCurGroup(), 1);
  EXPECT_EQ(pager()->GetPageButton(0)->GetText(), u"11");
  EXPECT_TRUE(pager()->GetPrevButton()->IsEnabled());

  ASSERT_TRUE(pager()->GetPageButton(3)->Activate());  // "checkchanged" of page 14
  // Slot 3 of group 1 is page index 10 + 3 = 13, labelled 14.
  EXPECT_EQ(pager()->GetCurPage(), 13);
  EXPECT_FALSE(pager()->GetPageButton(0)->IsChecked());

  ASSERT_TRUE(pager()->GetNextButton()->Activate());
  EXPECT_EQ(pager()->GetCurGroup(), 2);
  EXPECT_EQ(VisiblePageButtons(), 5);  // pages 21..25
  EXPECT_FALSE(pager()->GetNextButton()->IsEnabled());
  EXPECT_EQ(pager()->GetCurPage(), 20);

  // The page count itself names no page.
  EXPECT_FALSE(pager()->SelectPage(25));
  EXPECT_TRUE(pager()->SelectPage(24));
  EXPECT_FALSE(pager()->SelectPage(24));  // already current
  // Index 24 is slot 24 - 20 = 4 of the third group.
  EXPECT_TRUE(pager()->GetPageButton(4)->IsChecked());
  ASSERT_TRUE(pager()->GetPrevButton()->Activate());
  EXPECT_EQ(pager()->GetCurGroup(), 1);

  // In order: the count, next, slot 3, next, the direct selection and previous. The two refused
  // selections leave no entry, and going back lands on the group's first page, 10, not on 13.
  const std::vector<platform::WPARAM> expected{0, 10, 13, 20, 24, 10};
  EXPECT_EQ(PagesChanged(), expected);
}

TEST_F(Pager, OneGroupNeedsNoGroupButtons) {
  pager()->SetPageCount(4);
  EXPECT_EQ(pager()->GetGroupCount(), 1);
  EXPECT_EQ(VisiblePageButtons(), 4);
  EXPECT_FALSE(pager()->GetPrevButton()->IsVisible());
  EXPECT_FALSE(pager()->GetNextButton()->IsVisible());
  // A negative count acts like no pages and hides the buttons shown before.
  pager()->SetPageCount(-3);
  EXPECT_EQ(pager()->GetGroupCount(), 0);
  EXPECT_EQ(VisiblePageButtons(), 0);
}

TEST_F(Pager, ButtonAttributesReachTheirButtons) {
  // Each value is a nested attribute list that is applied to the button itself; the page button's
  // list goes to all ten slots.
  pager()->SetAttribute(u"prevbtnattr", u"width=\"40\" text=\"&lt;\"");
  pager()->SetAttribute(u"nextbtnattr", u"width=\"41\"");
  pager()->SetAttribute(u"pagebtnattr", u"width=\"20\"");
  EXPECT_EQ(pager()->GetPrevButton()->GetFixedWidth(), 40);
  EXPECT_EQ(pager()->GetNextButton()->GetFixedWidth(), 41);
  for (int i = 0; i < kListPagesPerGroup; ++i) EXPECT_EQ(pager()->GetPageButton(i)->GetFixedWidth(), 20);
}

TEST_F(Pager, AClonedListHasItsOwnPagerWithItsOwnPageGroup) {
  auto* clone = static_cast<CUIList*>(w_.list()->Clone());
  CUIListPager* copy = clone->GetPager();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetPageButton(0), nullptr);
  EXPECT_NE(copy->GetPageButton(0), pager()->GetPageButton(0));
  // Option buttons exclude each other by group name, so a shared name could let one pager uncheck
  // the other's page.
  EXPECT_NE(copy->GetPageButton(0)->GetGroup(), pager()->GetPageButton(0)->GetGroup());
  // A search with rfind at position 0 tests only for the prefix, so the rest of the name may vary.
  EXPECT_EQ(copy->GetPageButton(0)->GetGroup().rfind(u"pagebtn_group_", 0), 0u);
  copy->SetPageCount(12);
  EXPECT_EQ(copy->GetCurPage(), 0);
  EXPECT_EQ(pager()->GetPageCount(), 0);
  // The clone was never added to a window or container, so the test has to delete it.
  delete clone;
}

}  // namespace
