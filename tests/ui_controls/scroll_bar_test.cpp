// The standalone scroll bar: the parts' geometry, clamping, attributes, presses, drags and their
// auto-repeat, the "scroll" notification, and the frames of a bar without images.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "tests/support/input.h"
#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"
#include "ui/render/ui_render.h"

namespace {

using namespace norui;
using ctltest::Text;
using platform::RECT;

struct GeometryCase {
  const char* what;
  bool horizontal;
  bool buttons;
  RECT item;
  int range;
  int position;
  RECT button1;
  RECT button2;
  RECT thumb;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, PartsOfTheBar) {
  const GeometryCase& c = GetParam();
  CUIScrollBar bar;
  bar.SetHorizontal(c.horizontal);
  if (!c.buttons) {
    bar.SetShowButton1(false);
    bar.SetShowButton2(false);
  }
  bar.SetPos(c.item);
  bar.SetScrollRange(c.range);
  bar.SetScrollPos(c.position);
  EXPECT_EQ(Text(bar.GetButton1Rect()), Text(c.button1));
  EXPECT_EQ(Text(bar.GetButton2Rect()), Text(c.button2));
  EXPECT_EQ(Text(bar.GetThumbRect()), Text(c.thumb));
}

INSTANTIATE_TEST_SUITE_P(
    ScrollBar, Geometry,
    ::testing::Values(
        // Thumb 100 × 68 / 400 = 17, raised to three thicknesses.
        GeometryCase{"top", false, true, {10, 20, 26, 120}, 300, 0, {10, 20, 26, 36}, {10, 104, 26, 120}, {10, 36, 26, 84}},
        GeometryCase{"end", false, true, {10, 20, 26, 120}, 300, 300, {10, 20, 26, 36}, {10, 104, 26, 120}, {10, 56, 26, 104}},
        GeometryCase{"middle", false, true, {0, 0, 16, 100}, 300, 150, {0, 0, 16, 16}, {0, 84, 16, 100}, {0, 26, 16, 74}},
        // The track (20 - 32) is shorter than the thickness: the buttons share the length, no thumb.
        GeometryCase{"short", false, true, {0, 0, 16, 20}, 300, 0, {0, 0, 16, 10}, {0, 10, 16, 20}, {0, 0, 0, 0}},
        GeometryCase{"nothing to scroll", false, true, {0, 0, 16, 100}, 0, 0, {0, 0, 16, 16}, {0, 84, 16, 100}, {0, 16, 16, 84}},
        // Without buttons the thumb has the whole length; a long bar gets a proportional thumb.
        GeometryCase{"no buttons", false, false, {0, 0, 16, 400}, 400, 400, {0, 0, 0, 0}, {0, 400, 0, 400}, {0, 200, 16, 400}},
        GeometryCase{"horizontal", true, true, {0, 50, 100, 66}, 300, 300, {0, 50, 16, 66}, {84, 50, 100, 66}, {36, 50, 84, 66}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p != 0; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(ScrollBarValues, PositionAndRangeAreClamped) {
  CUIScrollBar bar;
  bar.SetPos(RECT{0, 0, 16, 100});
  bar.SetScrollRange(300);
  bar.SetScrollPos(-5);
  EXPECT_EQ(bar.GetScrollPos(), 0);
  bar.SetScrollPos(301);
  EXPECT_EQ(bar.GetScrollPos(), 300);
  bar.SetScrollRange(120);  // the position follows a shrinking range
  EXPECT_EQ(bar.GetScrollPos(), 120);
  bar.SetScrollRange(-3);
  EXPECT_EQ(bar.GetScrollRange(), 0);
  EXPECT_EQ(bar.GetScrollPos(), 0);
}

TEST(ScrollBarValues, AttributesAndIdentity) {
  CUIScrollBar bar;
  EXPECT_EQ(bar.GetFixedWidth(), 16);
  EXPECT_EQ(bar.GetFixedHeight(), 0);
  bar.ApplyAttributeList(
      u"hor=\"true\" range=\"50\" value=\"70\" linesize=\"5\" scrollsize=\"9\" showbutton1=\"false\" "
      u"ThumbHotImage=\"file='a'\" bkimage=\"file='b'\"");
  EXPECT_TRUE(bar.IsHorizontal());
  EXPECT_EQ(bar.GetFixedWidth(), 0);
  EXPECT_EQ(bar.GetFixedHeight(), 16);
  EXPECT_EQ(bar.GetScrollRange(), 50);
  EXPECT_EQ(bar.GetScrollPos(), 50);
  EXPECT_EQ(bar.GetLineSize(), 5);
  EXPECT_EQ(bar.GetScrollSize(), 9);
  EXPECT_FALSE(bar.IsShowButton1());
  EXPECT_EQ(bar.GetBkImage(), u"file='b'");  // the control's own background image, not a part's
  bar.SetHorizontal(false);  // back to vertical: the thickness moves to the width
  EXPECT_EQ(bar.GetFixedWidth(), 16);
  EXPECT_EQ(bar.GetFixedHeight(), 0);
  bar.SetFixedSize(14, 20);
  bar.SetHorizontal(true);  // a fixed height is kept
  EXPECT_EQ(bar.GetFixedWidth(), 14);
  EXPECT_EQ(bar.GetFixedHeight(), 20);

  EXPECT_EQ(bar.GetClass(), u"UIScrollBar");
  EXPECT_EQ(bar.GetInterface(u"scrollbar"), &bar);
  std::unique_ptr<CUIControl> copy(bar.Clone());
  auto* clone = static_cast<CUIScrollBar*>(copy->GetInterface(u"ScrollBar"));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetScrollRange(), 50);
  EXPECT_EQ(clone->GetScrollPos(), 50);
  EXPECT_EQ(clone->GetLineSize(), 5);
  EXPECT_EQ(Text(clone->GetThumbRect()), "0,0,0,0");  // rectangles are not copied

  CUIBuilder builder;
  std::unique_ptr<CUIControl> built(builder.Create(u"<Window><ScrollBar range=\"10\" /></Window>"));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetClass(), u"UIScrollBar");
}

// A standalone 16 × 100 bar with both buttons at the window's left-top, range 300.
class StandaloneBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::UseShippedSkin();
    bar_ = new CUIScrollBar();
    window_.manager().AttachDialog(bar_);
    window_.manager().AddNotifier(&recorder_);
    bar_->SetPos(RECT{0, 0, 16, 100});
    bar_->SetScrollRange(300);
  }
  void TearDown() override { window_.manager().RemoveNotifier(&recorder_); }

  void Mouse(int kind, int x, int y) {
    UIEvent event;
    event.kind = kind;
    event.sender = bar_;
    event.mouse = platform::POINT{x, y};
    bar_->Event(event);
  }
  void Tick(int id = kScrollRepeatTimerId) {
    UIEvent event;
    event.kind = EventTimer;
    event.sender = bar_;
    event.wParam = static_cast<platform::WPARAM>(id);
    bar_->Event(event);
  }
  int Scrolls() const { return recorder_.Count(u"scroll"); }

  ctltest::TestWindow window_{200, 200};
  ctltest::Recorder recorder_;
  CUIScrollBar* bar_ = nullptr;
};

TEST_F(StandaloneBar, HoldingAnArrowStepsOnceThenRepeatsFromTheSixthTick) {
  Mouse(EventButtonDown, 8, 90);  // button 2
  EXPECT_EQ(bar_->GetScrollPos(), 16);
  EXPECT_EQ(Scrolls(), 0);  // the press's own step is not reported
  EXPECT_EQ(bar_->GetButton2State() & (kScrollPartPushed | kScrollPartCaptured), kScrollPartPushed | kScrollPartCaptured);
  for (int tick = 1; tick <= 5; ++tick) Tick();
  EXPECT_EQ(bar_->GetScrollPos(), 16);
  Tick();
  EXPECT_EQ(bar_->GetScrollPos(), 32);
  Tick();
  EXPECT_EQ(bar_->GetScrollPos(), 48);
  EXPECT_EQ(Scrolls(), 2);
  Mouse(EventButtonUp, 8, 90);
  EXPECT_EQ(bar_->GetButton2State() & (kScrollPartPushed | kScrollPartCaptured), 0u);
  EXPECT_FALSE(window_.manager().KillTimer(bar_, kScrollRepeatTimerId));  // the release stopped it

  // Button 1 steps back by the line size; another control's timer id is not a repeat.
  Mouse(EventButtonDown, 8, 4);
  EXPECT_EQ(bar_->GetScrollPos(), 32);
  for (int tick = 1; tick <= 10; ++tick) Tick(kScrollRepeatTimerId + 1);
  EXPECT_EQ(bar_->GetScrollPos(), 32);
  EXPECT_TRUE(window_.manager().KillTimer(bar_, kScrollRepeatTimerId));  // the press started it
}

TEST_F(StandaloneBar, APressOnTheTrackPagesTowardThePointAndRepeatsTowardTheCursor) {
  Mouse(EventButtonDown, 8, 80);  // below the thumb (16..64)
  EXPECT_EQ(bar_->GetScrollPos(), 100);
  EXPECT_EQ(Scrolls(), 1);
  Mouse(EventButtonUp, 8, 80);
  Mouse(EventButtonDown, 8, 20);  // above the thumb, which now starts at 22
  EXPECT_EQ(bar_->GetScrollPos(), 0);
  EXPECT_EQ(Scrolls(), 2);
  // The repeat follows the cursor: held below the thumb, it pages down.
  ASSERT_TRUE(testsupport::MovePointer(window_.hwnd(), platform::POINT{8, 80}));
  for (int tick = 1; tick <= 6; ++tick) Tick();
  EXPECT_EQ(bar_->GetScrollPos(), 100);
  EXPECT_EQ(Scrolls(), 3);
  Mouse(EventButtonUp, 8, 80);
}

TEST_F(StandaloneBar, DraggingTheThumbMapsTheMouseOntoTheRange) {
  Mouse(EventButtonDown, 8, 30);  // on the thumb
  EXPECT_EQ(bar_->GetThumbState() & kScrollPartCaptured, kScrollPartCaptured);
  // Travel is 100 - 48 - 32 = 20 pixels for 300 positions.
  Mouse(EventMouseMove, 8, 31);
  EXPECT_EQ(bar_->GetScrollPos(), 15);
  EXPECT_EQ(Scrolls(), 1);
  Mouse(EventMouseMove, 8, 90);  // past the end
  EXPECT_EQ(bar_->GetScrollPos(), 300);
  Mouse(EventButtonUp, 8, 90);
  EXPECT_EQ(bar_->GetThumbState() & kScrollPartCaptured, 0u);
  Mouse(EventMouseMove, 8, 30);  // no longer captured: nothing moves
  EXPECT_EQ(bar_->GetScrollPos(), 300);
  EXPECT_EQ(Scrolls(), 2);
}

TEST_F(StandaloneBar, ADragThatMapsToNoChangeSendsNothing) {
  Mouse(EventButtonDown, 8, 30);
  Mouse(EventMouseMove, 12, 30);  // across the bar only
  EXPECT_EQ(bar_->GetScrollPos(), 0);
  EXPECT_EQ(Scrolls(), 0);
  Mouse(EventMouseMove, 12, 31);
  EXPECT_EQ(bar_->GetScrollPos(), 15);
  EXPECT_EQ(Scrolls(), 1);
  // Back at the grab point the delta is 0 again, but the position went back: that is reported.
  Mouse(EventMouseMove, 8, 30);
  EXPECT_EQ(bar_->GetScrollPos(), 0);
  EXPECT_EQ(Scrolls(), 2);
  Mouse(EventMouseMove, 4, 30);
  EXPECT_EQ(Scrolls(), 2);
}

TEST_F(StandaloneBar, AThumbLongerThanItsTrackDoesNotDragBackwards) {
  bar_->SetPos(RECT{0, 0, 16, 60});  // track 28, thumb 48: 60 - 48 - 32 < 0
  Mouse(EventButtonDown, 8, 20);
  ASSERT_EQ(bar_->GetThumbState() & kScrollPartCaptured, kScrollPartCaptured);
  Mouse(EventMouseMove, 8, 25);
  EXPECT_EQ(bar_->GetScrollPos(), 0);
  EXPECT_EQ(Scrolls(), 0);
}

TEST_F(StandaloneBar, HotPartsFollowTheMouseAndADisabledBarForgetsItsStates) {
  Mouse(EventMouseEnter, 8, 50);
  EXPECT_EQ(bar_->GetThumbState(), kScrollPartHot);
  EXPECT_EQ(bar_->GetButton1State(), kScrollPartHot);
  EXPECT_EQ(bar_->GetButton2State(), kScrollPartHot);
  Mouse(EventMouseLeave, 8, 50);
  EXPECT_EQ(bar_->GetThumbState(), 0u);
  Mouse(EventMouseEnter, 8, 50);
  bar_->SetEnabled(false);
  EXPECT_EQ(bar_->GetThumbState(), 0u);
  Mouse(EventButtonDown, 8, 90);
  EXPECT_EQ(bar_->GetScrollPos(), 0);
  Mouse(EventMouseEnter, 8, 50);
  EXPECT_EQ(bar_->GetThumbState(), 0u);
}

// The history area's style: 14 wide, no buttons, a thumb image, and a background only while hot.
TEST_F(StandaloneBar, TheSkinStyleDrawsItsImagesAndNoFrames) {
  bar_->ApplyAttributeList(u"IDS_Combo_VScrollBar");
  EXPECT_EQ(bar_->GetFixedWidth(), 14);
  EXPECT_EQ(bar_->GetScrollSize(), 14);
  bar_->SetPos(RECT{0, 0, 14, 100});
  EXPECT_EQ(Text(bar_->GetThumbRect()), "0,0,14,42");  // 100 × 100 / 400 = 25, raised to 42
  void* bits = nullptr;
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP bitmap = CUIRender::CreateDib32(dc, 14, -100, &bits);
  platform::SelectObject(dc, bitmap);
  const auto paint = [&] {
    platform::FillPixels(dc, RECT{0, 0, 14, 100}, 0);
    bar_->DoPaint(dc, RECT{0, 0, 14, 100}, 0);
    platform::GdiFlush();
  };
  paint();
  EXPECT_NE(bitmap->pixel(7, 20), 0u);  // the thumb's image
  EXPECT_NE(bitmap->pixel(7, 20) | 0xFF000000u, kScrollFrameColor);
  EXPECT_EQ(bitmap->pixel(7, 70), 0u);  // no background while not hot
  Mouse(EventMouseEnter, 7, 70);
  paint();
  EXPECT_NE(bitmap->pixel(7, 70), 0u);
  platform::DeleteDC(dc);
  platform::DeleteObject(bitmap);
}

// The grip is a square of the thickness centred on the thumb, over the thumb's frame.
TEST_F(StandaloneBar, TheGripIsCentredOnTheThumb) {
  bar_->ApplyAttributeList(
      u"width=\"14\" showbutton1=\"false\" showbutton2=\"false\" "
      u"railnormalimage=\"file='IDB_Combo_VScrollbar' source='0,40,14,54'\"");
  bar_->SetPos(RECT{0, 0, 14, 100});
  EXPECT_EQ(Text(bar_->GetThumbRect()), "0,0,14,42");
  void* bits = nullptr;
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP bitmap = CUIRender::CreateDib32(dc, 14, -100, &bits);
  platform::SelectObject(dc, bitmap);
  bar_->DoPaint(dc, RECT{0, 0, 14, 100}, 0);
  platform::GdiFlush();
  // Rows 14..28: 21 - 7 to 21 + 7.
  EXPECT_NE(bitmap->pixel(7, 14), 0u);
  EXPECT_NE(bitmap->pixel(7, 27), 0u);
  EXPECT_EQ(bitmap->pixel(7, 12), 0u);
  EXPECT_EQ(bitmap->pixel(7, 29), 0u);
  EXPECT_EQ(bitmap->pixel(0, 5) | 0xFF000000u, kScrollFrameColor);  // the thumb has no image: its frame
  platform::DeleteDC(dc);
  platform::DeleteObject(bitmap);
}

// A bar without images shows its arrow buttons and thumb as 2-pixel light-blue frames.
TEST_F(StandaloneBar, ABarWithoutImagesDrawsFrames) {
  void* bits = nullptr;
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP bitmap = CUIRender::CreateDib32(dc, 40, -120, &bits);
  platform::SelectObject(dc, bitmap);
  bar_->SetPos(RECT{10, 10, 26, 110});
  bar_->DoPaint(dc, RECT{0, 0, 40, 120}, 0);
  platform::GdiFlush();
  const auto at = [&](int x, int y) { return bitmap->pixel(x, y) | 0xFF000000u; };
  const uint32_t frame = kScrollFrameColor;
  // Button 1 is 10..26 × 10..26, the thumb 10..26 × 26..74, button 2 10..26 × 94..110.
  EXPECT_EQ(at(10, 10), frame);
  EXPECT_EQ(at(18, 11), frame);
  EXPECT_EQ(at(24, 18), frame);
  EXPECT_EQ(at(18, 50), 0xFF000000u);  // inside the thumb: not filled
  EXPECT_EQ(at(11, 50), frame);
  EXPECT_EQ(at(18, 72), frame);
  EXPECT_EQ(at(18, 84), 0xFF000000u);  // the track between thumb and button 2
  EXPECT_EQ(at(18, 108), frame);
  EXPECT_EQ(at(30, 50), 0xFF000000u);  // beside the bar
  platform::DeleteDC(dc);
  platform::DeleteObject(bitmap);
}

}  // namespace
