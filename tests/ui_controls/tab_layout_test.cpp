// The tab layout: one selected page, selection changes with "tabselect", and what adding and
// removing pages does to the selection.
#include <gtest/gtest.h>

#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/control.h"
#include "ui/core/tab_layout.h"

namespace {

using namespace norui;
using platform::RECT;

// Builds a three-page tab layout from markup and checks which page is selected, which pages are
// visible and what the recorder receives. The tests change the selection directly, by attribute,
// or by adding and removing pages, then compare the index with the page behind it, since an
// insertion or removal can change one without the other. The last test uses a bare layout with no
// window, to start from no pages at all.
class Tabs : public ::testing::Test {
 protected:
  void SetUp() override {
    CUIBuilder builder;
    // Only p1 has a size and margins of its own; the other two take whatever the content area
    // gives them.
    CUIControl* root = builder.Create(
        u"<Window><TabLayout name=\"tabs\" padding=\"2,2,2,2\"><Control name=\"p0\"/><Control name=\"p1\" width=\"50\""
        u" height=\"20\" margin=\"3,4,0,0\"/><Control name=\"p2\"/></TabLayout></Window>",
        {}, nullptr, &window_.manager());
    ASSERT_NE(root, nullptr);
    window_.manager().AttachDialog(root);
    // Registered after the build, so nothing sent while the markup is being created enters the
    // counts.
    window_.manager().AddNotifier(&recorder_);
    tabs_ = static_cast<CUITabLayout*>(root->GetInterface(u"TabLayout"));
    ASSERT_NE(tabs_, nullptr);
    tabs_->SetPos(RECT{0, 0, 200, 100});
  }

  // Looks the page up by its present index, so the same number can mean another page after an
  // insertion or removal.
  CUIControl* Page(int i) { return tabs_->GetItemAt(i); }

  ctltest::TestWindow window_;
  ctltest::Recorder recorder_;
  CUITabLayout* tabs_ = nullptr;
};

TEST_F(Tabs, TheFirstVisiblePageIsSelectedAndFillsTheContent) {
  EXPECT_EQ(tabs_->GetClass(), u"UITabLayout");
  EXPECT_EQ(tabs_->GetCurSel(), 0);
  EXPECT_TRUE(Page(0)->IsVisible());
  EXPECT_FALSE(Page(1)->IsVisible());
  EXPECT_FALSE(Page(2)->IsVisible());
  // The 200 × 100 rectangle less the padding of 2 on each side.
  EXPECT_EQ(ctltest::Text(Page(0)->GetPos()), "2,2,198,98");
}

TEST_F(Tabs, SelectingAPageShowsItAloneAndNotifies) {
  ASSERT_TRUE(tabs_->SelectItem(1));
  EXPECT_EQ(tabs_->GetCurSel(), 1);
  EXPECT_EQ(tabs_->GetCurSelItem(), Page(1));
  EXPECT_FALSE(Page(0)->IsVisible());
  EXPECT_TRUE(Page(1)->IsVisible());
  // Placed at the top-left of the content shrunk by its margins, at its own size.
  EXPECT_EQ(ctltest::Text(Page(1)->GetPos()), "5,6,55,26");
  ASSERT_EQ(recorder_.Count(u"tabselect"), 1);
  // wParam carries the new index and lParam the one before it, so going from 1 to 2 later gives an
  // lParam of 1.
  EXPECT_EQ(recorder_.seen.back().wParam, 1u);
  EXPECT_EQ(recorder_.seen.back().lParam, 0);
  EXPECT_EQ(recorder_.seen.back().sender, tabs_);

  EXPECT_TRUE(tabs_->SelectItem(1));  // already selected: nothing sent
  EXPECT_FALSE(tabs_->SelectItem(3));
  EXPECT_FALSE(tabs_->SelectItem(-1));
  EXPECT_EQ(recorder_.Count(u"tabselect"), 1);
  EXPECT_TRUE(tabs_->SelectItemOf(Page(2)));
  EXPECT_EQ(recorder_.seen.back().lParam, 1);
  CUIControl stranger;
  EXPECT_FALSE(tabs_->SelectItemOf(&stranger));
}

TEST_F(Tabs, TheSelectedidAttributeSelectsAnIndex) {
  tabs_->SetAttribute(u"selectedid", u"2");
  EXPECT_EQ(tabs_->GetCurSel(), 2);
  // An index past the last page leaves the selection as it was.
  tabs_->SetAttribute(u"selectedid", u"7");
  EXPECT_EQ(tabs_->GetCurSel(), 2);
}

TEST_F(Tabs, RemovingTheSelectedPageSelectsTheFirstWithoutNotifying) {
  ASSERT_TRUE(tabs_->SelectItem(2));
  // Selecting page 2 has already notified once, so the check below compares with this count and
  // not with zero.
  const int sent = recorder_.Count(u"tabselect");
  tabs_->SetDelayedDestroy(false);
  ASSERT_TRUE(tabs_->Remove(Page(2)));
  EXPECT_EQ(tabs_->GetCurSel(), 0);
  EXPECT_TRUE(Page(0)->IsVisible());
  EXPECT_EQ(recorder_.Count(u"tabselect"), sent);

  // p1 is selected at index 1; once p0 is gone the same page is still selected, at index 0.
  ASSERT_TRUE(tabs_->SelectItem(1));
  ASSERT_TRUE(tabs_->Remove(Page(0)));  // before the selection: the index moves down
  EXPECT_EQ(tabs_->GetCurSel(), 0);
  EXPECT_EQ(Page(0)->GetName(), u"p1");
  CUIControl stranger;
  EXPECT_FALSE(tabs_->Remove(&stranger));
  tabs_->RemoveAll();
  // With no pages left, -1 stands for no selection.
  EXPECT_EQ(tabs_->GetCurSel(), -1);
  EXPECT_EQ(tabs_->GetCount(), 0);
}

TEST_F(Tabs, AddingPagesKeepsTheSelection) {
  auto* front = new CUIControl();
  ASSERT_TRUE(tabs_->AddAt(front, 0));  // before the selection: hidden, selection moves up
  EXPECT_FALSE(front->IsVisible());
  EXPECT_EQ(tabs_->GetCurSel(), 1);
  EXPECT_EQ(tabs_->GetCurSelItem()->GetName(), u"p0");
  auto* back = new CUIControl();
  ASSERT_TRUE(tabs_->Add(back));
  EXPECT_FALSE(back->IsVisible());
  // Lives on the stack, so the layout must not take ownership of it; index 9 is past the five
  // pages present and the call is refused.
  CUIControl outside;
  EXPECT_FALSE(tabs_->AddAt(&outside, 9));
  EXPECT_FALSE(tabs_->Add(nullptr));
}

TEST(TabLayoutAlone, AnEmptyTabSelectsTheFirstVisiblePageAdded) {
  CUITabLayout tabs;
  auto* hidden = new CUIControl();
  hidden->SetVisible(false);
  ASSERT_TRUE(tabs.Add(hidden));
  // A hidden page does not become the selection, yet it still takes index 0, which is why the
  // visible page added next is selected as 1.
  EXPECT_EQ(tabs.GetCurSel(), -1);
  auto* shown = new CUIControl();
  ASSERT_TRUE(tabs.Add(shown));
  EXPECT_EQ(tabs.GetCurSel(), 1);
}

}  // namespace
