// A list in a real window driven by window messages: the hot and selected rows as painted, clicks
// and keys that select, the selected row scrolled into view, the wheel, and a column dragged wider
// whose rows follow on release.
#include <gtest/gtest.h>

#include <string>

#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/extended/list.h"
#include "ui/extended/list_header.h"

namespace {

using namespace norui;
using platform::MakePointLParam;
using wintest::MarkupWindow;

constexpr uint32_t kRowColour = 0xFFFFFFFF;
constexpr uint32_t kHotColour = 0xFF00FF00;
constexpr uint32_t kSelectedColour = 0xFF0000FF;

// A 300 × 200 window filled by a list: a 20-pixel header of columns 0..100 (not dragging fast)
// and 100..180 over twelve rows of 20 pixels.
std::u16string Markup() {
  std::u16string rows;
  for (int i = 0; i < 12; ++i) rows += u"<ListLabelItem name=\"r" + std::u16string(1, u'a' + i) + u"\" height=\"20\"/>";
  return u"<Window size=\"300,200\"><List name=\"list\" vscrollbar=\"true\" scrollbarani=\"false\""
         u" itembkcolor=\"#FFFFFFFF\" itemhotbkcolor=\"#FF00FF00\" itemselectedbkcolor=\"#FF0000FF\">"
         u"<ListHeader height=\"20\"><ListHeaderItem width=\"100\" dragfast=\"false\"/><ListHeaderItem width=\"80\"/>"
         u"</ListHeader>" + rows + u"</List></Window>";
}

class ListWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd_ = window_.CreateHidden();
    window_.ShowAndPaint();
    list_ = static_cast<CUIList*>(window_.GetPaintManager().FindControl(u"list"));
    ASSERT_NE(list_, nullptr);
    window_.seen.clear();
  }
  void Send(platform::UINT msg, int x, int y, platform::WPARAM wParam = 0) {
    platform::SendMessageW(hwnd_, msg, wParam, MakePointLParam(x, y));
  }
  void Key(platform::UINT key) {
    platform::SendMessageW(hwnd_, platform::kWmKeyDown, key, 0);
    platform::SendMessageW(hwnd_, platform::kWmKeyUp, key, 0);
  }
  uint32_t Pixel(int x, int y) {
    wintest::Pump();
    return wintest::ShownPixel(hwnd_, x, y);
  }
  int Count(std::u16string_view type, CUIControl* sender) const {
    int n = 0;
    for (const auto& note : window_.seen) n += note.type == type && note.sender == sender ? 1 : 0;
    return n;
  }

  MarkupWindow window_{Markup()};
  platform::HWND hwnd_ = nullptr;
  CUIList* list_ = nullptr;
};

TEST_F(ListWindow, TheMouseMakesARowHotAndAClickSelectsIt) {
  EXPECT_EQ(Pixel(250, 50), kRowColour);
  Send(platform::kWmMouseMove, 150, 50);  // the second row, 40..60
  EXPECT_EQ(Pixel(250, 50), kHotColour);
  EXPECT_EQ(Pixel(250, 70), kRowColour);

  Send(platform::kWmLButtonDown, 150, 50, platform::kMkLButton);
  Send(platform::kWmLButtonUp, 150, 50);
  EXPECT_EQ(list_->GetCurSel(), 1);
  EXPECT_EQ(Count(u"itemselect", list_), 1);
  EXPECT_EQ(Count(u"itemclick", list_->GetItemAt(1)), 1);
  EXPECT_EQ(Pixel(250, 50), kSelectedColour);

  Send(platform::kWmMouseMove, 150, 70);  // the hot look moves on, the selection stays
  EXPECT_EQ(Pixel(250, 70), kHotColour);
  EXPECT_EQ(Pixel(250, 50), kSelectedColour);
}

TEST_F(ListWindow, KeysOnTheSelectedRowMoveTheSelectionAndScrollItIntoView) {
  Send(platform::kWmLButtonDown, 150, 50, platform::kMkLButton);  // selects and focuses the second row
  Send(platform::kWmLButtonUp, 150, 50);
  Key(platform::kVkDown);
  EXPECT_EQ(list_->GetCurSel(), 2);
  Key(platform::kVkEnd);
  EXPECT_EQ(list_->GetCurSel(), 11);
  EXPECT_EQ(list_->GetScrollPos().cy, 60);  // 12 rows of 20 in a body of 180
  EXPECT_EQ(list_->GetItemAt(11)->GetPos().bottom, 200);
  EXPECT_EQ(Pixel(250, 190), kSelectedColour);
  Key(platform::kVkHome);
  EXPECT_EQ(list_->GetCurSel(), 0);
  EXPECT_EQ(list_->GetScrollPos().cy, 0);
  EXPECT_EQ(Count(u"itemselect", list_), 4);
}

TEST_F(ListWindow, TheWheelScrollsTheRows) {
  const platform::POINT screen = wintest::ScreenPoint(hwnd_, 150, 50);
  const platform::LPARAM at = MakePointLParam(screen.x, screen.y);
  platform::SendMessageW(hwnd_, platform::kWmMouseWheel, platform::MakeLong(0, static_cast<uint16_t>(-120)), at);
  EXPECT_GT(list_->GetScrollPos().cy, 0);
  EXPECT_EQ(list_->GetCurSel(), -1);
  platform::SendMessageW(hwnd_, platform::kWmMouseWheel, platform::MakeLong(0, 120), at);
  EXPECT_EQ(list_->GetScrollPos().cy, 0);
}

TEST_F(ListWindow, ADraggedColumnMovesTheRowsColumnsOnRelease) {
  Send(platform::kWmMouseMove, 98, 10);  // on the first column's separator
  Send(platform::kWmLButtonDown, 98, 10, platform::kMkLButton);
  Send(platform::kWmMouseMove, 118, 10, platform::kMkLButton);
  Send(platform::kWmMouseMove, 138, 10, platform::kMkLButton);
  wintest::Pump();  // the window lays out what asked for it
  EXPECT_EQ(list_->GetHeader()->GetItemAt(0)->GetPos().right, 140);
  EXPECT_EQ(list_->GetListInfo()->columnRects[0].right, 100);
  Send(platform::kWmLButtonUp, 138, 10);
  wintest::Pump();
  EXPECT_EQ(list_->GetListInfo()->columnRects[0].right, 140);
  EXPECT_EQ(list_->GetListInfo()->columnRects[1].right, 220);
  EXPECT_EQ(Count(u"lclick", list_->GetHeader()->GetItemAt(0)), 0);
}

}  // namespace
