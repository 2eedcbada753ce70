// The list: children routed to header and body, row indexes, the selection through removal,
// insertion, moves and sorting, navigation keys, the selecting wheel, row input and notifications,
// attributes and cloning.
#include <gtest/gtest.h>

#include <memory>

#include "platform/messages.h"
#include "tests/ui_controls/list_fixture.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_header_item.h"
#include "ui/extended/list_item.h"
#include "ui/extended/list_pager.h"

namespace {

using namespace norui;
using listtest::KeyEvent;
using listtest::ListWindow;
using listtest::MakeEvent;
using platform::RECT;

// At 200 pixels high the list shows the rows these tests create without scrolling: three rows
// under the 24-pixel header end at 84.
constexpr RECT kListRect{0, 0, 300, 200};

// The row is allocated for a list to take over. If the list refuses it, the caller still has to
// delete it, as the refused AddAt below does through a unique_ptr.
CUIControl* NewRow(std::u16string_view text) {
  auto* row = new CUIListLabelItem();
  row->SetText(text);
  row->SetFixedHeight(20);
  return row;
}

// The row must answer the IListItem interface, since the result is used without a check. A plain
// label placed among the rows must not be passed here.
int IndexOf(CUIControl* row) { return static_cast<IUIListItem*>(row->GetInterface(u"IListItem"))->GetIndex(); }

// Interface names are asked for in differing case: the row interface, for one, is found both as
// ilistitem and as IListItem.
TEST(ListClasses, TheClassesAnswerTheirNamesAndInterfaces) {
  CUIList list;
  EXPECT_EQ(list.GetClass(), u"UIList");
  EXPECT_EQ(list.GetInterface(u"list"), &list);
  // The expected pointer is cast to the interface first, because a base class part of an object
  // may have another address than the object itself.
  EXPECT_EQ(list.GetInterface(u"IList"), static_cast<IUIList*>(&list));
  EXPECT_EQ(list.GetInterface(u"ilistowner"), static_cast<IUIListOwner*>(&list));
  EXPECT_NE(list.GetInterface(u"IContainer"), nullptr);
  EXPECT_EQ(list.GetControlFlags(), kControlFlagTabStop);
  // The body reports the plain container's class name, so it cannot be told from other containers
  // by GetClass.
  EXPECT_EQ(list.GetList()->GetClass(), u"UIContainer");
  EXPECT_EQ(list.GetHeader()->GetClass(), u"UIListHeader");
  EXPECT_EQ(list.GetHeader()->GetInterface(u"ListHeader"), list.GetHeader());
  EXPECT_EQ(list.GetPager()->GetClass(), u"UIListPager");
  EXPECT_EQ(list.GetPager()->GetInterface(u"listpager"), list.GetPager());
  EXPECT_FALSE(list.GetPager()->IsVisible());  // hidden until the pager attribute shows it
  EXPECT_EQ(list.GetCount(), 0);
  // Index -1 stands for no row, both for the selection and for the expanded item.
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(list.GetExpandedItem(), -1);

  CUIListLabelItem label;
  EXPECT_EQ(label.GetClass(), u"UIListItem");
  EXPECT_EQ(label.GetInterface(u"ilistitem"), static_cast<IUIListItem*>(&label));
  // A label row is no container, while the container row below answers both the row and the
  // container interface.
  EXPECT_EQ(label.GetInterface(u"IContainer"), nullptr);
  EXPECT_EQ(label.GetControlFlags(), kListItemControlFlags);
  CUIListContainerItem box;
  EXPECT_NE(box.GetInterface(u"IListItem"), nullptr);
  EXPECT_NE(box.GetInterface(u"Container"), nullptr);
  EXPECT_FALSE(box.Expand(true));
  EXPECT_FALSE(box.IsExpanded());
}

TEST(ListRows, ThreeRowsGetIndexesInOrderAndThePagerStaysLast) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIList* list = w.list();
  EXPECT_EQ(list->GetCount(), 3);
  // The pager is a child of the body, so the body counts four children where the list counts three
  // rows.
  EXPECT_EQ(list->GetList()->GetCount(), 4);
  EXPECT_EQ(list->GetList()->GetItemAt(3), list->GetPager());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.Item(i)->GetIndex(), i);
    EXPECT_EQ(w.Item(i)->GetOwner(), static_cast<IUIListOwner*>(list));
  }
  // The header from the markup replaced the empty one and gives the columns.
  EXPECT_EQ(list->GetHeader()->GetCount(), 2);
  EXPECT_EQ(list->GetListInfo()->columns, 2);
  // The first row starts under the 24-pixel header and spans the list's whole width of 300.
  EXPECT_EQ(ctltest::Text(w.Row(0)->GetPos()), "0,24,300,44");

  // A fourth row is added before the pager; a header item goes into the header.
  ASSERT_TRUE(list->Add(NewRow(u"r3")));
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(w.Item(3)->GetIndex(), 3);
  EXPECT_EQ(list->GetList()->GetItemAt(4), list->GetPager());
  ASSERT_TRUE(list->Add(new CUIListHeaderItem()));
  EXPECT_EQ(list->GetHeader()->GetCount(), 3);
  // The column count in the list's info is current right after Add, with no new layout in between.
  EXPECT_EQ(list->GetListInfo()->columns, 3);
  EXPECT_EQ(list->GetCount(), 4);
}

TEST(ListRows, RemovingTheSelectedRowSelectsTheNearestSelectableAtOrBefore) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIList* list = w.list();
  CUIControl* r2 = w.Row(2);
  ASSERT_TRUE(list->SelectItem(1));
  w.recorder().seen.clear();
  // The setting belongs to the body, because the rows are its children and it is the one that
  // removes them.
  list->GetList()->SetDelayedDestroy(false);
  ASSERT_TRUE(list->RemoveAt(1));
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(IndexOf(r2), 1);  // re-indexed
  // The index is 1 as before, but it now means another row: r2 slid from 2 to 1 and took over the
  // selection.
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_TRUE(w.Item(1)->IsSelected());
  ASSERT_EQ(w.recorder().Count(u"itemselect"), 1);
  EXPECT_EQ(w.recorder().seen.back().sender, list);
  EXPECT_EQ(w.recorder().seen.back().wParam, 1u);
  // The old index is reported as -1 and not as 1, since the row that had been selected is already
  // gone when its neighbour is selected.
  EXPECT_EQ(w.recorder().seen.back().lParam, -1);

  // Removing the last row while it is selected falls back to the one before it.
  ASSERT_TRUE(list->Remove(r2));
  // Index 1 no longer exists after the removal, so the search goes back to row 0.
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_TRUE(w.Item(0)->IsSelected());
  // This row was not added to the list, so Remove must refuse it and leave it alone; it lives on
  // the stack.
  CUIListLabelItem stranger;
  EXPECT_FALSE(list->Remove(&stranger));
}

// The selection is kept as an index in the list and as a flag on the row. Each insertion, removal
// or move must shift the index so that both still mean the same row.
TEST(ListRows, TheSelectionFollowsItsRowThroughRemovalInsertionAndMoves) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIList* list = w.list();
  list->GetList()->SetDelayedDestroy(false);
  CUIControl* selected = w.Row(1);
  ASSERT_TRUE(list->SelectItem(1));

  ASSERT_TRUE(list->AddAt(NewRow(u"new"), 0));  // before the selection: it moves up
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(IndexOf(selected), 2);
  EXPECT_EQ(IndexOf(w.Row(0)), 0);
  EXPECT_EQ(IndexOf(w.Row(3)), 3);
  // Four rows exist here, so index 4 equals the count: the new row is appended behind r2 and
  // before the pager.
  ASSERT_TRUE(list->AddAt(NewRow(u"after"), 4));  // after it: nothing moves
  EXPECT_EQ(list->GetCurSel(), 2);
  // A refused row stays with the caller, so the unique_ptr deletes it. Had AddAt accepted it, the
  // row would have two owners.
  std::unique_ptr<CUIControl> beyond(NewRow(u"beyond"));
  EXPECT_FALSE(list->AddAt(beyond.get(), 7));  // past the rows (the page bar stays last): refused

  ASSERT_TRUE(list->RemoveAt(0));  // before the selection: it moves down
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(list->GetItemAt(1), selected);
  EXPECT_TRUE(static_cast<IUIListItem*>(selected->GetInterface(u"IListItem"))->IsSelected());

  // The rows are now r0, r1, r2 and the appended one. Moving r1 from 1 to 3 shifts the two behind
  // it down by one, hence the check of every index.
  ASSERT_TRUE(list->SetItemIndex(selected, 3));
  EXPECT_EQ(list->GetCurSel(), 3);
  for (int i = 0; i < list->GetCount(); ++i) EXPECT_EQ(IndexOf(w.Row(i)), i);
  // Index 4 is the pager's place, and no row may be moved there.
  EXPECT_FALSE(list->SetItemIndex(selected, 4));
  EXPECT_EQ(list->GetList()->GetItemAt(list->GetCount()), list->GetPager());

  // RemoveAll clears the rows but keeps the pager, which is left as the body's only child.
  list->RemoveAll();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(list->GetList()->GetCount(), 1);
  EXPECT_EQ(list->GetList()->GetItemAt(0), list->GetPager());
}

TEST(ListSelection, SelectingNeedsAnEnabledRowAndNotifiesWithTheOldIndex) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIList* list = w.list();
  ASSERT_TRUE(list->SelectItem(0));
  // The second argument asks for the keyboard focus, which the next check finds on the row.
  ASSERT_TRUE(list->SelectItem(2, true));
  EXPECT_EQ(w.window().manager().GetFocus(), w.Row(2));
  EXPECT_FALSE(w.Item(0)->IsSelected());
  EXPECT_TRUE(w.Item(2)->IsSelected());
  ASSERT_EQ(w.recorder().Count(u"itemselect"), 2);
  EXPECT_EQ(w.recorder().seen.back().wParam, 2u);
  // A direct change from row 0 to row 2 carries the old index 0, unlike the -1 sent after a
  // removal.
  EXPECT_EQ(w.recorder().seen.back().lParam, 0);
  EXPECT_TRUE(list->SelectItem(2));  // already selected: nothing sent
  EXPECT_EQ(w.recorder().Count(u"itemselect"), 2);

  w.Row(1)->SetEnabled(false);
  // Row 2 was selected up to here. It is given up before the new row turns out to be disabled, so
  // the failure does not restore it.
  EXPECT_FALSE(list->SelectItem(1));
  EXPECT_EQ(list->GetCurSel(), -1);  // a failed attempt leaves no selection
  EXPECT_FALSE(w.Item(2)->IsSelected());
  EXPECT_FALSE(list->SelectItem(5));
  // Asking for -1 while nothing is selected counts as success, whereas an index past the rows,
  // such as 5 above, fails.
  EXPECT_TRUE(list->SelectItem(-1));  // already nothing: nothing happens
  // The row's own Select refuses too, so going around the list does not select a disabled row.
  EXPECT_FALSE(w.Item(1)->Select(true));

  // A row that is disabled while selected still gives the selection up to the next one.
  ASSERT_TRUE(list->SelectItem(0));
  // Disabling does not have to clear the selection; what matters is that row 0 loses its flag once
  // row 2 is selected.
  w.Row(0)->SetEnabled(false);
  ASSERT_TRUE(list->SelectItem(2));
  EXPECT_FALSE(w.Item(0)->IsSelected());

  // Hiding the selected row clears the selection.
  w.Row(2)->SetVisible(false);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_FALSE(w.Item(2)->IsSelected());
}

TEST(ListSelection, ARowSelectedByItselfBecomesTheListsSelection) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  // The row passes the request on to its owner, so the list's index changes and a single
  // notification goes out, as with SelectItem.
  ASSERT_TRUE(w.Item(1)->Select(true));
  EXPECT_EQ(w.list()->GetCurSel(), 1);
  EXPECT_EQ(w.recorder().Count(u"itemselect"), 1);
  EXPECT_FALSE(w.list()->ExpandItem(1));  // library rows never expand
  EXPECT_EQ(w.list()->GetExpandedItem(), -1);
  EXPECT_FALSE(w.list()->ExpandItem(9));
}

// Rows 0 and 2 of five are disabled, and so is the last one.
class ListKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      if (i == 0 || i == 2 || i == 4) w_.Row(i)->SetEnabled(false);
    }
  }
  // The key is sent to the list itself, so the outcome does not depend on which row has the focus.
  void Key(char16_t key) {
    UIEvent event = KeyEvent(key);
    w_.list()->Event(event);
  }

  // A fixture object is created per test, so each one starts with no selection, which the first
  // step of the key table relies on.
  ListWindow w_{u"<List><ListLabelItem height=\"20\"/><ListLabelItem height=\"20\"/><ListLabelItem height=\"20\"/>"
                u"<ListLabelItem height=\"20\"/><ListLabelItem height=\"20\"/></List>",
                kListRect};
};

TEST_F(ListKeys, HomeEndUpAndDownSkipDisabledRows) {
  struct Step {
    char16_t key;
    int selection;
  };
  // The steps run in order on one list, and each expected selection is the starting point of the
  // next step. Only rows 1 and 3 can be selected.
  const Step steps[] = {
      {platform::kVkDown, 1},  // from no selection to the first selectable row
      {platform::kVkDown, 3},  // over row 2
      {platform::kVkDown, 3},  // nothing selectable below: the selection stays
      {platform::kVkUp, 1},
      {platform::kVkUp, 1},    // row 0 is disabled: the search turns forward and finds row 1 again
      {platform::kVkEnd, 3},   // the last row is disabled: the last selectable one
      {platform::kVkHome, 1},  // the first row is disabled: the first selectable one
  };
  for (const Step& step : steps) {
    Key(step.key);
    EXPECT_EQ(w_.list()->GetCurSel(), step.selection) << "key " << static_cast<int>(step.key);
  }
  EXPECT_EQ(w_.window().manager().GetFocus(), w_.Row(1));  // Home and End take the focus
}

// The keys are sent to rows here, not to the list. From row 1, Down has to skip the disabled row 2
// and land on 3, just as if the list had received it.
TEST_F(ListKeys, RowsHandTheirNavigationKeysAndEnterToTheList) {
  ASSERT_TRUE(w_.list()->SelectItem(1));
  UIEvent down = KeyEvent(platform::kVkDown);
  w_.Row(1)->Event(down);
  EXPECT_EQ(w_.list()->GetCurSel(), 3);
  UIEvent enter = KeyEvent(platform::kVkReturn);
  w_.Row(3)->Event(enter);
  ASSERT_EQ(w_.recorder().Count(u"itemactive"), 1);
  // The sender is the row and not the list, so a listener can tell which row was activated.
  EXPECT_EQ(w_.recorder().seen.back().sender, w_.Row(3));
}

TEST(ListWheel, WithScrollSelectTheWheelMovesTheSelection) {
  ListWindow w(listtest::ThreeRows(u"scrollselect=\"true\""), kListRect);
  ASSERT_TRUE(w.list()->SelectItem(0));
  // The last argument gives the direction: 1 moves the selection down the rows and 0, used further
  // below, moves it up.
  UIEvent towardUser = MakeEvent(EventScrollWheel, platform::POINT{10, 30}, 1);
  w.Row(0)->Event(towardUser);  // reaches the list through the body
  EXPECT_EQ(w.list()->GetCurSel(), 1);
  EXPECT_EQ(w.window().manager().GetFocus(), w.Row(1));
  // The selection goes from 1 to 2 here, and the next event finds no row behind it, so it stays at
  // 2.
  w.Row(1)->Event(towardUser);
  w.Row(2)->Event(towardUser);  // at the end: stays
  EXPECT_EQ(w.list()->GetCurSel(), 2);
  UIEvent away = MakeEvent(EventScrollWheel, platform::POINT{10, 30}, 0);
  w.Row(2)->Event(away);
  EXPECT_EQ(w.list()->GetCurSel(), 1);

  // Without scroll select the wheel leaves the selection alone.
  w.list()->SetAttribute(u"scrollselect", u"false");
  w.Row(1)->Event(towardUser);
  EXPECT_EQ(w.list()->GetCurSel(), 1);
}

TEST(ListWheel, ARowWithoutMouseInputHandsTheWheelToTheListOnce) {
  ListWindow w(listtest::ThreeRows(u"scrollselect=\"true\""), kListRect);
  ASSERT_TRUE(w.list()->SelectItem(0));
  // Without mouse input the row passes the wheel on. If the event reached the list by two ways,
  // the selection would move from 0 to 2, so the expected 1 proves a single handling.
  w.Row(0)->SetMouseEnabled(false);
  UIEvent towardUser = MakeEvent(EventScrollWheel, platform::POINT{10, 30}, 1);
  w.Row(0)->Event(towardUser);
  EXPECT_EQ(w.list()->GetCurSel(), 1);
}

TEST(ListRowInput, ClicksSelectAndNotify) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIControl* row = w.Row(1);
  auto* item = static_cast<CUIListLabelItem*>(row);
  // Row 1 spans 44 to 64, so y 50 is inside it.
  const platform::POINT inside{10, 50};
  UIEvent enter = MakeEvent(EventMouseEnter, inside);
  row->Event(enter);
  EXPECT_EQ(item->GetItemState(), kListItemHot);
  UIEvent down = MakeEvent(EventButtonDown, inside);
  row->Event(down);
  // The press already selects the row; the release only produces the click notification.
  EXPECT_EQ(w.list()->GetCurSel(), 1);
  EXPECT_EQ(item->GetItemState(), kListItemHot | kListItemPushed | kListItemCaptured);
  UIEvent up = MakeEvent(EventButtonUp, inside);
  row->Event(up);
  // The release clears the pushed and captured flags, but the pointer is still over the row, so it
  // remains hot.
  EXPECT_EQ(item->GetItemState(), kListItemHot);
  ASSERT_EQ(w.recorder().Count(u"itemclick"), 1);
  EXPECT_EQ(w.recorder().seen.back().sender, row);

  // Released elsewhere: no click, and the row is no longer hot.
  row->Event(down);
  // At y 150 the pointer is below the last row, which ends at 84. The pressed row still gets the
  // release and has to clear its flags without sending a click.
  UIEvent upOutside = MakeEvent(EventButtonUp, platform::POINT{10, 150});
  row->Event(upOutside);
  EXPECT_EQ(w.recorder().Count(u"itemclick"), 1);
  EXPECT_EQ(item->GetItemState(), 0u);

  UIEvent rdown = MakeEvent(EventRightButtonDown, platform::POINT{10, 70});
  w.Row(2)->Event(rdown);
  // The right button selects on the press as well, and its own notification follows on the
  // release.
  EXPECT_EQ(w.list()->GetCurSel(), 2);
  UIEvent rup = MakeEvent(EventRightButtonUp, platform::POINT{10, 70});
  w.Row(2)->Event(rup);
  EXPECT_EQ(w.recorder().Count(u"itemrclick"), 1);

  UIEvent dbl = MakeEvent(EventDoubleClick, inside);
  row->Event(dbl);
  ASSERT_EQ(w.recorder().Count(u"itemactive"), 1);
  EXPECT_EQ(w.recorder().seen.back().sender, row);

  // Disabling drops the hot state; a disabled row takes no click.
  row->Event(enter);
  row->SetEnabled(false);
  EXPECT_EQ(item->GetItemState(), 0u);
  row->Event(down);
  // The selection is still row 2 from the right click: neither the double click on row 1 nor the
  // press on it once disabled has moved it.
  EXPECT_EQ(w.list()->GetCurSel(), 2);
  row->Event(dbl);
  EXPECT_EQ(w.recorder().Count(u"itemactive"), 1);
}

TEST(ListRowInput, EnterOnTheListActivatesTheSelectedRow) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  UIEvent enter = KeyEvent(platform::kVkReturn);
  w.list()->Event(enter);  // nothing selected: nothing happens
  EXPECT_EQ(w.recorder().Count(u"itemactive"), 0);
  ASSERT_TRUE(w.list()->SelectItem(2));
  w.list()->Event(enter);
  ASSERT_EQ(w.recorder().Count(u"itemactive"), 1);
  // The list received the key, but it names the selected row as the sender, the same as when the
  // row itself gets Enter.
  EXPECT_EQ(w.recorder().seen.back().sender, w.Row(2));
}

// Returns true when a belongs before b. Equal texts give false, as a strict ordering needs.
bool ByTextDescending(CUIControl* a, CUIControl* b) { return a->GetText() > b->GetText(); }

TEST(ListSorting, RowsAreSortedInPlaceAndTheSelectionFollows) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIList* list = w.list();
  CUIControl* r0 = w.Row(0);
  ASSERT_TRUE(list->SelectItem(0));
  // The order r0, r1, r2 becomes r2, r1, r0, so the selected r0 goes from index 0 to 2 and the
  // selection index goes with it.
  ASSERT_TRUE(list->SortItems(ByTextDescending, nullptr));
  EXPECT_EQ(w.Row(0)->GetText(), u"r2");
  // Comparing pointers shows that the row objects themselves were moved and not rebuilt with
  // swapped texts.
  EXPECT_EQ(w.Row(2), r0);
  EXPECT_EQ(list->GetCurSel(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IndexOf(w.Row(i)), i);
  EXPECT_EQ(list->GetList()->GetItemAt(3), list->GetPager());
}

TEST(ListSorting, AChildThatIsNoRowKeepsItsPlace) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  CUIList* list = w.list();
  auto* plain = new CUILabel();
  // In descending order this text would come first, so finding the label still at index 1 shows
  // that it took no part in the sort.
  plain->SetText(u"zz");
  ASSERT_TRUE(list->AddAt(plain, 1));
  ASSERT_TRUE(list->SortItems(ByTextDescending, nullptr));
  EXPECT_EQ(list->GetItemAt(1), plain);
  EXPECT_EQ(w.Row(0)->GetText(), u"r2");
  EXPECT_EQ(w.Row(2)->GetText(), u"r1");
  EXPECT_EQ(w.Row(3)->GetText(), u"r0");
  // A row's index is its place among all the children before the pager, the plain label included,
  // so the third row has index 3 and not 2.
  EXPECT_EQ(IndexOf(w.Row(3)), 3);
  EXPECT_EQ(list->GetCount(), 4);
}

TEST(ListAttributes, ItemAttributesFillTheListInfo) {
  ListWindow w(u"<List itemtextcolor=\"#FF112233\" itembkcolor=\"FF445566\" itemaltbk=\"true\""
               u" itemaltbkcolor=\"#FF010203\" itemselectedbkcolor=\"#FF0000FF\" itemhotbkcolor=\"#FF00FF00\""
               u" itemdisabledtextcolor=\"#FF999999\" itemlinecolor=\"#FFABCDEF\" itemfont=\"f1\""
               u" itemtextstyle=\"center,wordbreak:true\" itemtextmargin=\"1,2,3,4\" itemshowhtml=\"true\""
               u" itembkimage=\"a.png\" itemhotimage=\"b.png\" multiexpanding=\"true\" scrollselect=\"true\"/>",
               kListRect);
  const tagListInfo& info = *w.list()->GetListInfo();
  EXPECT_EQ(info.textColor, 0xFF112233u);
  // This colour is written without the leading # in the markup and is read the same way as the
  // others.
  EXPECT_EQ(info.bkColor, 0xFF445566u);
  EXPECT_TRUE(info.altRows);
  EXPECT_EQ(info.altBkColor, 0xFF010203u);
  EXPECT_EQ(info.selectedBkColor, 0xFF0000FFu);
  EXPECT_EQ(info.hotBkColor, 0xFF00FF00u);
  EXPECT_EQ(info.disabledTextColor, 0xFF999999u);
  EXPECT_EQ(info.lineColor, 0xFFABCDEFu);
  EXPECT_EQ(info.font, u"f1");
  // The markup names only center and wordbreak. Vertical centring and the edit control flag are
  // part of the result as well.
  EXPECT_EQ(info.textStyle, platform::kDtVCenter | platform::kDtCenter | platform::kDtWordBreak | platform::kDtEditControl);
  EXPECT_EQ(ctltest::Text(info.textMargin), "1,2,3,4");
  EXPECT_TRUE(info.showHtml);
  EXPECT_EQ(info.bkImage, u"a.png");
  EXPECT_EQ(info.hotImage, u"b.png");
  EXPECT_TRUE(info.multiExpand);
  // Scroll select is asked from the list itself, while the other settings here are read from its
  // info structure.
  EXPECT_TRUE(w.list()->IsScrollSelect());
  // Defaults of the settings the markup left alone.
  EXPECT_EQ(info.selectedTextColor, 0xFF000000u);
  EXPECT_EQ(info.disabledBkColor, 0xFFFFFFFFu);
}

TEST(ListAttributes, HeaderAndPagerAttributes) {
  // The pagerstyle value is an attribute list of its own, which is why its inner quotes are
  // written as &quot; and its height and childdistance end up on the pager.
  ListWindow w(listtest::ThreeRows(u"header=\"hidden\" headerbkimage=\"h.png\" pager=\"true\""
                                   u" pagerstyle=\"height=&quot;30&quot; childdistance=&quot;2&quot;\""),
               kListRect);
  CUIList* list = w.list();
  EXPECT_FALSE(list->GetHeader()->IsVisible());
  EXPECT_EQ(list->GetHeader()->GetBkImage(), u"h.png");
  EXPECT_TRUE(list->GetPager()->IsVisible());
  EXPECT_EQ(list->GetPager()->GetFixedHeight(), 30);
  EXPECT_EQ(list->GetPager()->GetChildPadding(), 2);
  // Both attributes also work after the list has been built: the pager is hidden again and the
  // header comes back.
  list->SetAttribute(u"pager", u"false");
  EXPECT_FALSE(list->GetPager()->IsVisible());
  list->SetAttribute(u"header", u"shown");
  EXPECT_TRUE(list->GetHeader()->IsVisible());
}

TEST(ListClone, TheCloneHasItsOwnRowsHeaderAndPagerWithTheSameSelection) {
  ListWindow w(listtest::ThreeRows(u"itemtextcolor=\"#FF123456\" scrollselect=\"true\""), kListRect);
  ASSERT_TRUE(w.list()->SelectItem(1));
  // The clone belongs to the caller and is not part of the window, so the test deletes it at the
  // end.
  auto* clone = static_cast<CUIList*>(w.list()->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetCount(), 3);
  EXPECT_EQ(clone->GetCurSel(), 1);
  EXPECT_TRUE(clone->IsScrollSelect());
  EXPECT_EQ(clone->GetListInfo()->textColor, 0xFF123456u);
  EXPECT_NE(clone->GetHeader(), w.list()->GetHeader());
  EXPECT_EQ(clone->GetHeader()->GetCount(), 2);
  ASSERT_NE(clone->GetPager(), nullptr);
  EXPECT_NE(clone->GetPager(), w.list()->GetPager());
  // Owners must point to the clone. A part still tied to the original list would send its input
  // and selection there.
  EXPECT_EQ(clone->GetPager()->GetOwner(), clone);
  EXPECT_EQ(clone->GetList()->GetOwner(), clone);
  EXPECT_EQ(clone->GetList()->GetItemAt(3), clone->GetPager());
  for (int i = 0; i < 3; ++i) {
    auto* row = static_cast<IUIListItem*>(clone->GetItemAt(i)->GetInterface(u"IListItem"));
    EXPECT_EQ(row->GetOwner(), static_cast<IUIListOwner*>(clone));
    EXPECT_EQ(row->GetIndex(), i);
    // Only the copy of row 1 may carry the selected flag, in agreement with the clone's GetCurSel.
    EXPECT_EQ(row->IsSelected(), i == 1);
  }
  // The clone's selection works on its own rows.
  ASSERT_TRUE(clone->SelectItem(2));
  // Selecting row 2 in the clone must leave the flag of the original's row 1 untouched.
  EXPECT_TRUE(w.Item(1)->IsSelected());
  delete clone;
}

TEST(ListRowTexts, ColumnTextsFallBackToTheControlsText) {
  CUIListLabelItem row;
  row.SetText(u"own");
  row.SetText(1, u"second");
  EXPECT_EQ(row.GetText(1), u"second");
  EXPECT_EQ(row.GetText(0), u"");  // a column before a set one exists, empty
  // A column past the last one set, like a negative index, gives the control's own text, while
  // column 0 gives its empty string.
  EXPECT_EQ(row.GetText(2), u"own");
  EXPECT_EQ(row.GetText(-1), u"own");
  auto* copy = static_cast<CUIListLabelItem*>(row.Clone());
  EXPECT_EQ(copy->GetText(1), u"second");
  // The copy takes the column texts along but no owner; it has to be added to a list to get one.
  EXPECT_EQ(copy->GetOwner(), nullptr);
  delete copy;

  CUIListContainerItem box;
  // The box takes over the label. Since box and copy are destroyed separately, the copy needs a
  // label of its own and not a pointer to this one.
  box.Add(new CUILabel());
  auto* boxCopy = static_cast<CUIListContainerItem*>(box.Clone());
  EXPECT_EQ(boxCopy->GetCount(), 1);
  delete boxCopy;
}

}  // namespace
