// The header: its size, the column rectangles it gives the rows (also while hidden, at most 32),
// and dragging a column's separator.
#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/ui_controls/list_fixture.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_header_item.h"
#include "ui/extended/list_item.h"

namespace {

using namespace norui;
using listtest::ListWindow;
using listtest::MakeEvent;
using platform::POINT;
using platform::RECT;

constexpr RECT kListRect{0, 0, 300, 200};

// Nothing here is checked for null, so the list must have a header and i must name an existing
// column.
CUIListHeaderItem* Column(CUIList* list, int i) {
  return static_cast<CUIListHeaderItem*>(list->GetHeader()->GetItemAt(i)->GetInterface(u"ListHeaderItem"));
}

TEST(ListHeaderItem, DefaultsAndAttributes) {
  CUIListHeaderItem item;
  EXPECT_EQ(item.GetClass(), u"UIListHeaderItem");
  EXPECT_EQ(item.GetInterface(u"listheaderitem"), &item);
  EXPECT_NE(item.GetInterface(u"Button"), nullptr);
  EXPECT_EQ(item.GetTextStyle(), platform::kDtSingleLine | platform::kDtVCenter | platform::kDtCenter);
  EXPECT_EQ(ctltest::Text(item.GetTextMargin()), "2,0,2,0");
  EXPECT_EQ(item.GetMinWidth(), 16);
  EXPECT_TRUE(item.IsDragable());
  EXPECT_TRUE(item.IsDragFast());
  EXPECT_EQ(item.GetSepWidth(), 4);
  EXPECT_EQ(item.GetControlFlags(), kControlFlagSetCursor);
  item.SetAttribute(u"sepwidth", u"0");
  // Without a separator there is nothing to drag, so the item no longer asks to set the cursor;
  // with the default width of 4 it did.
  EXPECT_EQ(item.GetControlFlags(), 0u);
  item.SetAttribute(u"sepwidth", u"-6");
  item.SetAttribute(u"dragable", u"false");
  item.SetAttribute(u"dragfast", u"false");
  item.SetAttribute(u"sepimage", u"sep.png");
  EXPECT_EQ(item.GetSepWidth(), -6);
  EXPECT_FALSE(item.IsDragable());
  EXPECT_FALSE(item.IsDragFast());
  EXPECT_EQ(item.GetSepImage(), u"sep.png");
  item.SetPos(RECT{10, 0, 110, 20});
  // A negative width puts the strip on the left edge: from 10 to 10 + 6 = 16. A positive one would
  // end at the right edge, 110.
  EXPECT_EQ(ctltest::Text(item.GetThumbRect()), "10,0,16,20");
  item.SetEnabled(false);
  EXPECT_EQ(item.GetControlFlags(), 0u);
}

TEST(ListHeaderLayout, TheHeaderIsAsWideAsItsColumnsAndAsHighAsTheFontNeeds) {
  ListWindow w(u"<List><ListHeader><ListHeaderItem width=\"100\"/><ListHeaderItem width=\"250\"/></ListHeader></List>",
               kListRect);
  // The font height is read from the window, so the expected heights hold for whatever font it
  // uses.
  const int fontHeight = w.window().manager().GetDefaultFontInfo()->metrics.tmHeight;
  CUIListHeader* header = w.list()->GetHeader();
  // The columns need 100 + 250 = 350, more than the 300 on offer, so their sum wins. With 400 on
  // offer the header fills the available width instead.
  EXPECT_EQ(header->EstimateSize(platform::SIZE{300, 200}, false).cx, 350);
  EXPECT_EQ(header->EstimateSize(platform::SIZE{400, 200}, false).cx, 400);
  // Items without a fixed height are the font's height + 14; the header at least + 6.
  EXPECT_EQ(header->EstimateSize(platform::SIZE{300, 200}, false).cy, fontHeight + 14);
  EXPECT_EQ(header->GetPos().bottom - header->GetPos().top, fontHeight + 14);
  // A fixed height replaces the one derived from the font, even when it is smaller.
  header->SetFixedHeight(10);
  EXPECT_EQ(header->EstimateSize(platform::SIZE{300, 200}, false).cy, 10);
}

TEST(ListHeaderLayout, FortyHeaderItemsKeepThirtyTwoColumns) {
  std::u16string markup = u"<List><ListHeader height=\"20\">";
  // The width of 10 lies below the default minimum of 16, so each item lowers its minimum as well.
  for (int i = 0; i < 40; ++i) markup += u"<ListHeaderItem width=\"10\" minwidth=\"1\"/>";
  markup += u"</ListHeader><ListLabelItem height=\"20\"/></List>";
  ListWindow w(markup, RECT{0, 0, 400, 100}, 400, 100);
  const tagListInfo& info = *w.list()->GetListInfo();
  EXPECT_EQ(info.columns, kListMaxColumns);
  EXPECT_EQ(ctltest::Text(info.columnRects[0]), "0,0,10,20");
  // The last column kept has index 31 and starts at 31 * 10 = 310. The eight items after it get no
  // rectangle.
  EXPECT_EQ(ctltest::Text(info.columnRects[31]), "310,0,320,20");
}

TEST(ListHeaderLayout, AHiddenHeaderStillGivesTheColumns) {
  ListWindow w(listtest::ThreeRows(u"header=\"hidden\""), kListRect);
  const tagListInfo& info = *w.list()->GetListInfo();
  EXPECT_EQ(info.columns, 2);
  // Only the height collapses to zero; the widths of 100 and 80 still place the columns side by
  // side, which is what the rows need.
  EXPECT_EQ(ctltest::Text(info.columnRects[0]), "0,0,100,0");
  EXPECT_EQ(ctltest::Text(info.columnRects[1]), "100,0,180,0");
  // The rows start at the top, and the columns are hidden again after the layout.
  EXPECT_EQ(w.Row(0)->GetPos().top, 0);
  EXPECT_FALSE(Column(w.list(), 0)->IsVisible());
}

TEST(ListHeaderLayout, TheBodyCopiesTheColumnsBeforePlacingRows) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  tagListInfo& info = *w.list()->GetListInfo();
  // The shared column data is spoiled on purpose, and then only the body is laid out, not the
  // list. The correct values can therefore come only from the body fetching the columns again: the
  // second spans 100 to 100 + 80, at the header's height of 24.
  info.columns = 0;
  info.columnRects[1] = RECT{};
  w.list()->GetList()->SetPos(w.list()->GetList()->GetPos());
  EXPECT_EQ(info.columns, 2);
  EXPECT_EQ(ctltest::Text(info.columnRects[1]), "100,0,180,24");
}

// A row of cells that records the widths the body gives its cells.
class CellRow : public CUIListLabelItem {
 public:
  // Hands out the address of a member, so the pointer is good for as long as the row lives. Other
  // names go to the label item, which keeps the row usable as a normal list row.
  void* GetInterface(std::u16string_view name) override {
    if (platform::EqualsIgnoreCaseAscii(name, u"ListColumnItem")) return &cells_;
    return CUIListLabelItem::GetInterface(name);
  }
  struct Cells : IUIListColumnItem {
    void SetColumnWidth(int column, int width) override { widths.push_back({column, width}); }
    // One entry per call, in call order, and never cleared, so a second layout would append the
    // same columns again.
    std::vector<std::pair<int, int>> widths;
  } cells_;
};

TEST(ListHeaderLayout, ColumnRowsGetTheColumnWidthsForTheirCells) {
  ListWindow w(listtest::ThreeRows(), kListRect);
  auto* row = new CellRow();
  ASSERT_TRUE(w.list()->Add(row));
  w.LayOut();
  const std::vector<std::pair<int, int>> expected{{0, 100}, {1, 80}};
  // The exact match also shows that adding the row and laying out once reports each column a
  // single time.
  EXPECT_EQ(row->cells_.widths, expected);
}

class SeparatorDrag : public ::testing::Test {
 protected:
  // Events go straight to the first column, past the window's own mouse routing. The y of 10 lies
  // inside the 24-pixel header, so x alone decides whether the strip is hit.
  void Send(int kind, int x) {
    UIEvent event = MakeEvent(kind, POINT{x, 10});
    Column(w_.list(), 0)->Event(event);
  }
  // What the window's layout pass does with the controls that asked for it.
  void RunLayoutPass() {
    // Laying out the list places its header too, so the header is handled alone only when the list
    // itself asked for nothing.
    if (w_.list()->IsUpdateNeeded()) {
      w_.LayOut();
    } else if (w_.list()->GetHeader()->IsUpdateNeeded()) {
      w_.list()->GetHeader()->SetPos(w_.list()->GetHeader()->GetPos());
    }
  }
  // Reads the rectangle the rows use, not the position of the header item. The two can differ
  // during a drag, and the tests rely on telling them apart.
  int ColumnRight(int i) const { return w_.list()->GetListInfo()->columnRects[static_cast<size_t>(i)].right; }

  ListWindow w_{listtest::ThreeRows(), kListRect};
};

TEST_F(SeparatorDrag, DraggingTheSeparatorResizesTheColumnAndTheRowsFollow) {
  Send(EventButtonDown, 98);  // on the 4-pixel strip 96..100
  EXPECT_TRUE(Column(w_.list(), 0)->IsDragging());
  // The pointer moved 118 - 98 = 20, so the width becomes 100 + 20 = 120.
  Send(EventMouseMove, 118);
  EXPECT_EQ(Column(w_.list(), 0)->GetFixedWidth(), 120);
  EXPECT_TRUE(w_.list()->IsUpdateNeeded());  // drag fast: the whole list follows
  Send(EventMouseMove, 128);                 // before any layout: the width keeps growing
  // The step is taken from the last point and the last width, 120 + (128 - 118) = 130. Starting
  // from the item's position, still 100 wide without a layout, would lose the first step.
  EXPECT_EQ(Column(w_.list(), 0)->GetFixedWidth(), 130);
  RunLayoutPass();
  EXPECT_EQ(ColumnRight(0), 130);
  // The second column keeps its width of 80 and is pushed along: 130 + 80 = 210.
  EXPECT_EQ(ColumnRight(1), 210);
  Send(EventButtonUp, 128);
  EXPECT_FALSE(Column(w_.list(), 0)->IsDragging());
  EXPECT_EQ(w_.recorder().Count(u"lclick"), 0);  // a drag is no click
}

// The minimum itself is refused while the maximum is accepted. A refused move leaves both the
// width and the reference point as they were, so the next move is measured from the last accepted
// one.
TEST_F(SeparatorDrag, AWidthAtTheMinimumIsIgnored) {
  Column(w_.list(), 0)->SetMinWidth(40);
  Send(EventButtonDown, 98);
  Send(EventMouseMove, 38);  // 100 - 60 = 40: at the minimum
  EXPECT_EQ(Column(w_.list(), 0)->GetFixedWidth(), 100);
  Send(EventMouseMove, 39);  // 41 from the last accepted point (98)
  EXPECT_EQ(Column(w_.list(), 0)->GetFixedWidth(), 41);
  Column(w_.list(), 0)->SetMaxWidth(60);
  Send(EventMouseMove, 69);  // 71: above the maximum
  EXPECT_EQ(Column(w_.list(), 0)->GetFixedWidth(), 41);
  // The move to 69 was refused, so this one counts from 39: 41 + (58 - 39) = 60.
  Send(EventMouseMove, 58);  // 60: at the maximum is allowed
  EXPECT_EQ(Column(w_.list(), 0)->GetFixedWidth(), 60);
}

TEST_F(SeparatorDrag, WithoutDragFastTheRowsColumnsChangeOnlyOnRelease) {
  Column(w_.list(), 0)->SetDragFast(false);
  Send(EventButtonDown, 98);
  // The width becomes 100 + (148 - 98) = 150, but only the header asks for a layout.
  Send(EventMouseMove, 148);
  EXPECT_FALSE(w_.list()->IsUpdateNeeded());
  EXPECT_TRUE(w_.list()->GetHeader()->IsUpdateNeeded());
  RunLayoutPass();
  EXPECT_EQ(Column(w_.list(), 0)->GetPos().right, 150);  // the header follows at once
  EXPECT_EQ(ColumnRight(0), 100);                        // the rows do not yet
  Send(EventButtonUp, 148);
  // The release passes the update on to the whole list, and the next layout gives the rows the new
  // columns.
  EXPECT_TRUE(w_.list()->IsUpdateNeeded());
  RunLayoutPass();
  EXPECT_EQ(ColumnRight(0), 150);
  EXPECT_EQ(ColumnRight(1), 230);
}

TEST_F(SeparatorDrag, OnlyTheStripStartsADragAndALeftSeparatorMovesTheLeftEdge) {
  Send(EventButtonDown, 50);  // the middle of the column: a button press
  EXPECT_FALSE(Column(w_.list(), 0)->IsDragging());
  Send(EventButtonUp, 50);
  CUIListHeaderItem* second = Column(w_.list(), 1);
  // The second column spans 100 to 180, and the negative width moves its strip from the right edge
  // to the left one.
  second->SetSepWidth(-4);  // strip 100..104
  UIEvent down = MakeEvent(EventButtonDown, POINT{102, 10});
  second->Event(down);
  ASSERT_TRUE(second->IsDragging());
  UIEvent move = MakeEvent(EventMouseMove, POINT{92, 10});
  second->Event(move);
  // On a left separator, moving left widens the column: 80 + (102 - 92) = 90.
  EXPECT_EQ(second->GetFixedWidth(), 90);
  second->SetDragable(false);
  UIEvent more = MakeEvent(EventMouseMove, POINT{82, 10});
  // The drag was never released, so the flag is evidently checked on each move and not only at the
  // press. Otherwise the width would reach 100.
  second->Event(more);  // no longer dragable: the move is the button's
  EXPECT_EQ(second->GetFixedWidth(), 90);
}

}  // namespace
