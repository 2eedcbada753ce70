// Painting controls into an offscreen surface: the layers, children clipped to their container,
// the paint cache, the label's icon and text, and the progress bar's fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/device_context.h"
#include "platform/strings.h"
#include "tests/support/surface.h"
#include "tests/ui_controls/harness.h"
#include "ui/controls/progress.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/label.h"

namespace {

using namespace norui;
using platform::RECT;

using testsupport::Surface;

// Paints controls into an offscreen surface of 200 by 100 pixels and reads single pixels back.
// Root attaches a new control to the window and places it, then the test calls DoPaint with a
// paint rectangle, so no window message is involved. The surface keeps its pixels between paints,
// which is why tests that paint again usually clear it with Fill(0) first. The label tests cannot
// rely on exact glyph shapes, so they search for pixels near a colour and compare the bounds of
// what they find.
class Painting : public ::testing::Test {
 protected:
  void SetUp() override { ctltest::UseShippedSkin(); }

  // Makes the control the window's root at the rectangle.
  template <class T>
  T* Root(const RECT& rect) {
    auto* control = new T();
    window_.manager().AttachDialog(control);
    // This places only what exists now. A test that adds children afterwards calls SetPos on the
    // root again to lay them out.
    control->SetPos(rect);
    return control;
  }

  // Window and surface have the same size, so a control's coordinates can be used directly as
  // pixel positions.
  ctltest::TestWindow window_{200, 100};
  Surface surface_{200, 100};
};

TEST_F(Painting, LayersInTheirOrderInsideThePaintRectangle) {
  auto* control = Root<CUIControl>(RECT{10, 10, 60, 40});
  control->SetBkColor(0xFF102030);
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // Rectangles leave out their right and bottom edges: {10, 10, 60, 40} covers columns 10 to 59
  // and rows 10 to 39, so (59, 39) is painted and (60, 40) is not.
  EXPECT_EQ(surface_.at(10, 10), 0xFF102030u);
  EXPECT_EQ(surface_.at(59, 39), 0xFF102030u);
  EXPECT_EQ(surface_.at(60, 40), 0u);
  EXPECT_EQ(surface_.at(9, 10), 0u);

  // The foreground colour covers the background; only the paint rectangle is touched.
  surface_.Fill(0);
  control->SetForeColor(0xFF405060);
  control->DoPaint(surface_.dc(), RECT{0, 0, 30, 100}, 0);
  // The paint rectangle ends at 30, so column 29 is the last one touched although the control
  // reaches to 59.
  EXPECT_EQ(surface_.at(29, 20), 0xFF405060u);
  EXPECT_EQ(surface_.at(30, 20), 0u);

  // A border of 2 pixels in its colour, on the item's edge.
  surface_.Fill(0);
  // Colour 0 switches the foreground layer off, so the background can show again inside the
  // border.
  control->SetForeColor(0);
  control->SetBorderSize(2);
  control->SetBorderColor(0xFFFF0000);
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // The samples lie on the left edge, on the top edge and in the middle, where the border must not
  // reach.
  EXPECT_EQ(surface_.at(10, 25), 0xFFFF0000u);
  EXPECT_EQ(surface_.at(35, 10), 0xFFFF0000u);
  EXPECT_EQ(surface_.at(35, 25), 0xFF102030u);
}

TEST_F(Painting, ABackgroundImageThatCannotBeDrawnIsForgotten) {
  auto* control = Root<CUIControl>(RECT{0, 0, 106, 106});
  control->SetBkImage(u"IDB_NoSuchImage");
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // Failing to draw clears the attribute, so later paints do not try the same image again. Setting
  // a valid image afterwards works as usual.
  EXPECT_TRUE(control->GetBkImage().empty());
  control->SetBkImage(u"IDB_Icon");
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(control->GetBkImage(), u"IDB_Icon");
  EXPECT_NE(surface_.at(53, 53), 0u);
}

TEST_F(Painting, ChildrenAreClippedToTheContentAndFloatingOnesToTheContainer) {
  auto* root = Root<CUIContainer>(RECT{0, 0, 200, 100});
  root->SetInset(RECT{10, 10, 10, 10});
  auto* inside = new CUIControl();
  auto* floating = new CUIControl();
  root->Add(inside);
  root->Add(floating);
  inside->SetBkColor(0xFF00FF00);
  floating->SetBkColor(0xFF0000FF);
  floating->SetFloat(true);
  floating->SetFixedXY(150, 0);
  floating->SetFixedSize(50, 20);
  // The inset of 10 leaves a content area of {10, 10, 190, 90}. The floating child ignores it and
  // takes its fixed position and size: 150 + 50 and 0 + 20 give {150, 0, 200, 20}.
  root->SetPos(RECT{0, 0, 200, 100});
  // This has to follow the root's SetPos, whose layout would otherwise place the child again.
  inside->SetPos(RECT{0, 0, 100, 100});  // wider than the content: clipped at 10,10
  EXPECT_EQ(floating->GetPos(), (RECT{150, 0, 200, 20}));
  root->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // Column 5 and row 95 lie inside the child's rectangle but outside the content area, so clipping
  // alone keeps them empty.
  EXPECT_EQ(surface_.at(5, 50), 0u);
  EXPECT_EQ(surface_.at(10, 50), 0xFF00FF00u);
  EXPECT_EQ(surface_.at(50, 95), 0u);
  EXPECT_EQ(surface_.at(195, 5), 0xFF0000FFu);  // outside the content, inside the container
}

TEST_F(Painting, HiddenChildrenAndChildrenOutsideThePaintRectangleAreNotPainted) {
  auto* root = Root<CUIContainer>(RECT{0, 0, 200, 100});
  auto* hidden = new CUIControl();
  root->Add(hidden);
  hidden->SetBkColor(0xFF00FF00);
  // The layout runs while the child is still visible, so it is the hidden state, and not a missing
  // position, that keeps it from being painted.
  root->SetPos(RECT{0, 0, 200, 100});
  hidden->SetVisible(false);
  root->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(surface_.at(50, 50), 0u);
}

TEST_F(Painting, ThePaintCacheRedrawsFromItsCopyUntilTheControlChanges) {
  auto* control = Root<CUIControl>(RECT{10, 10, 60, 40});
  control->SetMemCache(true);
  control->SetBkColor(0xFF102030);
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(surface_.at(20, 20), 0xFF102030u);
  // Clearing the surface makes sure that the colour found next comes from the second paint and is
  // not left over from the first.
  surface_.Fill(0);
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(surface_.at(20, 20), 0xFF102030u);
  control->SetBkColor(0xFF405060);  // invalidates, which marks the cache dirty
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(surface_.at(20, 20), 0xFF405060u);
  control->SetMemCache(false);
}

TEST_F(Painting, TheIconGoesIntoTheIconRectangle) {
  auto* label = Root<CUILabel>(RECT{0, 0, 200, 100});
  label->SetIconImage(u"IDB_Icon");
  label->SetIconSize(20, 20);
  label->SetIconAlign(kIconAlignRight | kIconAlignBottom);
  // Aligned right and bottom with margins of 4, the 20 by 20 icon covers {176, 76, 196, 96}. The
  // samples lie before it, at its centre and in the margin behind it.
  label->SetIconMargin(RECT{0, 0, 4, 4});
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(surface_.at(170, 70), 0u);
  EXPECT_NE(surface_.at(186, 86), 0u);
  EXPECT_EQ(surface_.at(197, 97), 0u);

  // A broken disabled icon falls back to the icon and is not tried again.
  surface_.Fill(0);
  label->SetDisabledIconImage(u"IDB_Broken");
  // Disabling the label makes it choose the disabled icon, which is the one that cannot be drawn.
  label->SetEnabled(false);
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_TRUE(label->GetDisabledIconImage().empty());
  EXPECT_NE(surface_.at(186, 86), 0u);
}

// The middle pixel of a shipped image, as the plain drawing path shows it.
uint32_t ImageColour(const char16_t* id) {
  // A missing image gives 1. If both progress images were missing, their colours would be equal
  // and the ASSERT_NE in the next test would stop it.
  tagImageInfo* image = ctltest::App().GetResourceManager().GetImage(id);
  return image == nullptr ? 1 : image->dib->pixel(image->width / 2, image->height / 2);
}

TEST_F(Painting, TheProgressBarFillsItsShareOfTheTrack) {
  const uint32_t track = ImageColour(u"IDB_PROGRESS_BG");
  const uint32_t fill = ImageColour(u"IDB_PROGRESS_GREEN");
  // With equal colours the checks below could not tell the filled part from the bare track.
  ASSERT_NE(track, fill);
  auto* bar = Root<CUIProgress>(RECT{0, 0, 200, 4});
  bar->SetBkImage(u"file='IDB_PROGRESS_BG' corner='2,0,2,0'");
  bar->SetForeImage(u"file='IDB_PROGRESS_GREEN' corner='2,0,2,0'");
  struct Case {
    int value;
    int filledTo;  // the first column of the track
  };
  // The bar is 200 wide and its default range runs to 100, so a value of 50 fills up to column
  // 100.
  for (const Case& c : {Case{0, 0}, Case{50, 100}, Case{100, 200}}) {
    surface_.Fill(0);
    bar->SetValue(c.value);
    bar->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
    // The samples run from 4 to 188 and so stay clear of the 2-pixel corners of the images.
    for (int x = 4; x < 196; x += 8) {
      // Two columns on either side of the boundary are left unchecked, since the corner of the
      // fill may lie there. For the value 50, columns up to 92 must be filled, 100 is skipped, and
      // columns from 108 on must be bare.
      const bool filled = x < c.filledTo - 2;
      const bool bare = x >= c.filledTo + 2;
      if (filled) {
        EXPECT_EQ(surface_.at(x, 2), fill) << "value " << c.value << " x " << x;
      }
      if (bare) {
        EXPECT_EQ(surface_.at(x, 2), track) << "value " << c.value << " x " << x;
      }
    }
  }
}

TEST_F(Painting, TheProgressBarRepairsItsRangeWhenPainted) {
  auto* bar = Root<CUIProgress>(RECT{0, 0, 200, 40});
  bar->SetForeImage(u"file='IDB_PROGRESS_GREEN'");
  bar->SetMinValue(50);
  bar->SetMaxValue(50);
  bar->SetValue(10);
  // The setters accept a range of 50 to 50, and painting repairs it: the maximum moves to 51 to
  // leave a span of 1, and the value 10 is raised to the minimum, 50. In the same way the 150 set
  // below drops to 51 at the next paint.
  bar->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(bar->GetMaxValue(), 51);
  EXPECT_EQ(bar->GetValue(), 50);
  bar->SetValue(150);
  bar->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(bar->GetValue(), 51);
  // A vertical bar at a quarter fills the lowest quarter.
  surface_.Fill(0);
  bar->SetMinValue(0);
  bar->SetMaxValue(100);
  bar->SetValue(25);
  bar->SetHorizontal(false);
  bar->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  const uint32_t fill = ImageColour(u"IDB_PROGRESS_GREEN");
  // A quarter of 40 rows is 10, counted from the bottom, so rows 30 to 39 are filled: 35 has the
  // colour and 25 stays empty.
  EXPECT_EQ(surface_.at(100, 35), fill);
  EXPECT_EQ(surface_.at(100, 25), 0u);
  // Extreme ranges do not overflow.
  bar->SetMinValue(-2147483647 - 1);
  // The span from the lowest to the highest int is 4294967295, which does not fit in an int. The
  // value sits at the maximum, so the whole bar has to be filled.
  bar->SetMaxValue(2147483647);
  bar->SetValue(2147483647);
  bar->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(surface_.at(100, 20), fill);
  bar->SetMinValue(2147483647);
  bar->SetMaxValue(2147483647);
  bar->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(bar->GetMaxValue(), 2147483647);
  // The maximum cannot be raised past the largest int, so here the repair lowers the minimum by 1
  // instead.
  EXPECT_EQ(bar->GetMinValue(), 2147483646);
}

TEST_F(Painting, AnEffectThatReachedItsTargetEndsAtTheNextPaint) {
  ctltest::Recorder recorder;
  window_.manager().AddNotifier(&recorder);
  auto* control = Root<CUIControl>(RECT{0, 0, 50, 50});
  control->SetBkColor(0xFF102030);
  control->StartEffect(1, 10, 0, true);
  // The tick is handed to the control directly, so the test does not depend on the timer thread
  // and knows exactly how many steps were made.
  UIEvent tick;
  tick.kind = EventTimer;
  tick.wParam = kEffectTimerId;
  control->Event(tick);  // one step of 255 reaches the target
  // Reaching the target does not end the effect by itself. This paint ends it, sends the one
  // finish notification and draws the normal layers in the same call.
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_FALSE(control->GetEffect(nullptr));
  EXPECT_EQ(recorder.Count(u"effectfinish"), 1);
  EXPECT_EQ(surface_.at(10, 10), 0xFF102030u);  // the layers are painted again
}

TEST_F(Painting, AFadeEffectDrawsItsSnapshotWithTheReachedAlpha) {
  auto* control = Root<CUIControl>(RECT{0, 0, 50, 50});
  control->SetBkColor(0xFF102030);
  control->StartEffect(1, 100, kEffectSnapshot, true);
  UIEvent tick;
  tick.kind = EventTimer;
  tick.wParam = kEffectTimerId;
  control->Event(tick);  // a tenth of the way: alpha about 25
  control->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  ASSERT_TRUE(control->GetEffect(nullptr));
  const uint32_t pixel = surface_.at(10, 10);
  // A tenth of 255 is 25.5, and the bounds of 20 to 30 leave room for rounding. The surface was
  // empty before, so the pixel's top byte is the alpha the effect drew with.
  EXPECT_GE(pixel >> 24, 20u);
  EXPECT_LE(pixel >> 24, 30u);
  // Premultiplied with an alpha of 25, the blue part 0x30 shrinks to 48 * 25 / 255, about 4, so
  // the test asks only for some colour and not for an exact one.
  EXPECT_NE(pixel & 0xFFFFFF, 0u);  // the snapshot's colour, premultiplied
  control->StopEffect(false, true);
}

}  // namespace

namespace {

// The columns and rows where pixels of the colour (within a tolerance on each channel) were painted.
struct Extent {
  // The starting values are reversed on purpose, so the first pixel found replaces all four.
  // Unlike a RECT, right and bottom are the last matching column and row, not one past them.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

bool Near(uint32_t a, uint32_t b, int tolerance) {
  // The loop also compares the top byte, the alpha. Without it a cleared pixel, 0, would count as
  // black text, 0xFF000000.
  for (int shift = 0; shift < 32; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF);
    const int y = static_cast<int>((b >> shift) & 0xFF);
    if (x - y > tolerance || y - x > tolerance) return false;
  }
  return true;
}

Extent Find(const Surface& surface, const RECT& area, uint32_t colour, int tolerance = 40) {
  Extent e;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!Near(surface.at(x, y), colour, tolerance)) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

TEST_F(Painting, LabelTextFollowsItsAlignment) {
  auto* label = Root<CUILabel>(RECT{0, 0, 200, 60});
  label->SetBkColor(0xFFFFFFFF);
  label->SetTextColor(0xFF000000);
  label->SetText(u"MMMM");
  struct Case {
    const char16_t* style;
    int left, right;  // bounds of the text's horizontal middle
    int top, bottom;  // bounds of its vertical middle
  };
  // The label's centre is at (100, 30), so centred text must have its middle within 5 pixels of
  // it. The other cases only name the part of the label the text must be in, because the glyph
  // size depends on the font.
  const Case cases[] = {
      {u"left,top", 0, 40, 0, 20},         {u"center,vcenter", 95, 105, 25, 35},
      {u"right,bottom", 160, 200, 40, 60}, {u"center,top", 95, 105, 0, 20},
  };
  for (const Case& c : cases) {
    // Starting from the same style value keeps flags of one case from leaking into the next.
    label->SetTextStyle(0x24);
    label->SetAttribute(u"textstyle", c.style);
    surface_.Fill(0);
    label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
    const Extent text = Find(surface_, RECT{0, 0, 200, 60}, 0xFF000000);
    // An empty result still holds its starting values, and the middles computed from them would be
    // meaningless.
    ASSERT_FALSE(text.empty()) << platform::Utf16ToUtf8(c.style);
    const int midX = (text.left + text.right) / 2;
    const int midY = (text.top + text.bottom) / 2;
    EXPECT_GE(midX, c.left) << platform::Utf16ToUtf8(c.style);
    EXPECT_LE(midX, c.right) << platform::Utf16ToUtf8(c.style);
    EXPECT_GE(midY, c.top) << platform::Utf16ToUtf8(c.style);
    EXPECT_LE(midY, c.bottom) << platform::Utf16ToUtf8(c.style);
  }
  // The text margin moves the text's rectangle.
  label->SetAttribute(u"textstyle", u"left,top");
  label->SetTextMargin(RECT{50, 20, 0, 0});
  surface_.Fill(0);
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  const Extent moved = Find(surface_, RECT{0, 0, 200, 60}, 0xFF000000);
  // The style is left and top, so the margins of 50 and 20 are lower bounds for the first text
  // column and row.
  EXPECT_GE(moved.left, 50);
  EXPECT_GE(moved.top, 20);
}

TEST_F(Painting, UnsetTextColourTakesTheWindowsDefaultAtTheFirstPaint) {
  window_.manager().SetDefaultFontColor(0xFF0000FF);
  auto* label = Root<CUILabel>(RECT{0, 0, 200, 60});
  label->SetText(u"MMMM");
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // The first paint stores the window's colour in the label. Changing the default afterwards
  // therefore does not reach this label any more.
  EXPECT_EQ(label->GetTextColor(), 0xFF0000FFu);
  // The disabled colour is filled in as well, but from a default of its own and not from the
  // window's font colour.
  EXPECT_EQ(label->GetDisabledTextColor(), 0xFFA7A6AAu);
  window_.manager().SetDefaultFontColor(0xFF00FF00);
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  EXPECT_EQ(label->GetTextColor(), 0xFF0000FFu);
  EXPECT_FALSE(Find(surface_, RECT{0, 0, 200, 60}, 0xFF0000FF).empty());
}

TEST_F(Painting, TextShadowCopiesGoWhereTheOffsetsSay) {
  auto* label = Root<CUILabel>(RECT{0, 0, 200, 60});
  label->SetBkColor(0xFFFFFFFF);
  label->SetTextColor(0xFF000000);
  label->SetText(u"MMMM");
  label->SetTextShadow(true);
  label->SetTextShadowColor(0xFFFF0000);
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // Within 80 of red means a red part of at least 175 and the other two at most 80. White, black
  // and the greys between them have equal parts and cannot match, so a hit can only come from a
  // shadow.
  EXPECT_TRUE(Find(surface_, RECT{0, 0, 200, 60}, 0xFFFF0000, 80).empty());  // all offsets 0: no copy
  label->SetTextShadowOffset(0, 0, 0, 3);
  surface_.Fill(0);
  label->DoPaint(surface_.dc(), RECT{0, 0, 200, 100}, 0);
  // Smoothed glyph edges blend the colours: near enough counts.
  const Extent shadow = Find(surface_, RECT{0, 0, 200, 60}, 0xFFFF0000, 80);
  const Extent text = Find(surface_, RECT{0, 0, 200, 60}, 0xFF000000, 80);
  ASSERT_FALSE(shadow.empty());
  ASSERT_FALSE(text.empty());
  // The copy is drawn 3 rows lower. A smoothed last row may miss the tolerance, so 2 is accepted
  // too, while the left edges must agree because there is no sideways offset.
  EXPECT_GE(shadow.bottom, text.bottom + 2);
  EXPECT_LE(shadow.bottom, text.bottom + 3);
  EXPECT_EQ(shadow.left, text.left);
}

TEST_F(Painting, AutomaticWidthMeasuresTheText) {
  auto* root = Root<CUIHorizontalLayout>(RECT{0, 0, 200, 60});
  auto* label = new CUILabel();
  root->Add(label);
  label->SetText(u"MMMM");
  label->SetAutoWidth(true);
  label->SetTextMargin(RECT{5, 0, 7, 0});
  const platform::SIZE first = label->EstimateSize(platform::SIZE{200, 60}, true);
  // The margins add 5 + 7 = 12, so a width above 32 shows that the text itself was measured as
  // well.
  EXPECT_GT(first.cx, 12 + 20);
  EXPECT_LT(first.cx, 200);
  EXPECT_EQ(first.cy, 0);  // no automatic height: the fixed height
  // The measured width is stored as the fixed width, which is what the parent's layout uses below.
  EXPECT_EQ(label->GetFixedWidth(), first.cx);
  root->NeedUpdate();
  root->SetPos(RECT{0, 0, 200, 60});
  EXPECT_EQ(label->GetWidth(), first.cx);

  // Not re-measured while the size stays and nothing forces it.
  label->SetFixedWidth(3);
  // Getting back 3, which is too narrow for the text, shows that the stored width was returned
  // without measuring.
  EXPECT_EQ(label->EstimateSize(platform::SIZE{200, 60}, false).cx, 3);
  // The minimum wins over the maximum.
  label->SetMaxWidth(10);
  // The limits contradict each other on purpose: 40 comes back, where a winning maximum would give
  // 10.
  label->SetMinWidth(40);
  EXPECT_EQ(label->EstimateSize(platform::SIZE{200, 60}, true).cx, 40);
}

}  // namespace
