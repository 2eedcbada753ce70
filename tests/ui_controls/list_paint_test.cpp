// Drawing rows: the state colours, the separating line, the texts per column (none beyond the
// 32nd), and the repaint of a row limited to what its container shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/device_context.h"
#include "tests/support/surface.h"
#include "tests/ui_controls/list_fixture.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_item.h"

namespace {

using namespace norui;
using listtest::ListWindow;
using listtest::MakeEvent;
using platform::RECT;

using testsupport::Surface;

// Colours are packed as 0xAARRGGBB, so red is bits 16 to 23: 0xFFFF0000 gives 255 here and 0 from
// Green and Blue. Alpha is dropped by the mask.
int Red(uint32_t c) { return (c >> 16) & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }
int Blue(uint32_t c) { return c & 0xFF; }

// Rows 20 high under a 24-pixel header of columns 0..100 and 100..180.
constexpr char16_t kColours[] =
    u" itembkcolor=\"#FFFFFFFF\" itemaltbk=\"true\" itemaltbkcolor=\"#FFEEEEEE\" itemselectedbkcolor=\"#FF0000FF\""
    u" itemhotbkcolor=\"#FF00FF00\" itemtextcolor=\"#FFFF0000\" itemalttextcolor=\"#FFFF0000\""
    u" itemselectedtextcolor=\"#FFFFFF00\" itemhottextcolor=\"#FFFF00FF\"";

// One paint covers three states at once: row 0 is selected, row 1 keeps the alternate colours and
// row 2 is hot. Backgrounds are sampled at x 295, well past the last column's end at 180.
TEST(ListPaint, RowsShowTheirStateColoursAndTheirColumnTexts) {
  ListWindow w(listtest::ThreeRows(kColours), RECT{0, 0, 300, 100}, 300, 100);
  for (int i = 0; i < 3; ++i) {
    w.Item(i)->SetText(0, u"WWWW");
    w.Item(i)->SetText(1, u"WWWW");
  }
  ASSERT_TRUE(w.list()->SelectItem(0));
  // Row 2 spans 64 to 84 (24 + 2 * 20), so y 70 lies inside it. The event goes straight to the
  // row, and the hot state it leaves is what the paint below picks up.
  UIEvent enter = MakeEvent(EventMouseEnter, platform::POINT{10, 70});
  w.Row(2)->Event(enter);
  Surface s(300, 100);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 300, 100}, 0);

  // Backgrounds at the rows' right ends, where no text is: selected, alternate, hot.
  EXPECT_EQ(s.at(295, 30), 0xFF0000FFu);
  EXPECT_EQ(s.at(295, 50), 0xFFEEEEEEu);
  EXPECT_EQ(s.at(295, 70), 0xFF00FF00u);

  // Texts in both columns, in the state's colour, and nothing after the last column.
  for (int row = 0; row < 3; ++row) {
    const int top = 24 + 20 * row;
    // Pixels are counted by colour range instead of being compared at fixed points, because glyph
    // shapes depend on the font and their edges may blend with the background.
    const auto textInColumn = [&](int left, int right, const std::function<bool(uint32_t)>& colour) {
      return s.Count(RECT{left, top, right, top + 20}, colour);
    };
    // The index is the row number, so the order must match the states set up above: selected,
    // alternate, hot.
    const std::function<bool(uint32_t)> shaded[] = {
        [](uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) < 100; },  // yellow on blue
        [](uint32_t c) { return Red(c) > 200 && Green(c) < 100 && Blue(c) < 100; },  // red on grey
        [](uint32_t c) { return Red(c) > 200 && Green(c) < 100 && Blue(c) > 200; },  // magenta on green
    };
    EXPECT_GT(textInColumn(0, 100, shaded[row]), 5) << "row " << row;
    EXPECT_GT(textInColumn(100, 180, shaded[row]), 5) << "row " << row;
    // Each row is compared with its own background, read from its right end. The region from 180
    // to 300 must be that one colour over the full 20 pixels, which also holds at the bottom edge
    // because kColours sets no line colour.
    const uint32_t background = s.at(295, top + 10);
    EXPECT_EQ(textInColumn(180, 300, [&](uint32_t c) { return c != background; }), 0) << "row " << row;
  }
}

TEST(ListPaint, OneColumnDrawsTheRowsOwnTextAndADisabledRowItsColours) {
  // With the header hidden the row starts at y 0, and with no columns to look up it draws the text
  // given in its markup.
  ListWindow w(u"<List header=\"hidden\" itemdisabledbkcolor=\"#FF808080\" itemdisabledtextcolor=\"#FF00FF00\">"
               u"<ListLabelItem text=\"WWWW\" height=\"20\" enabled=\"false\"/></List>",
               RECT{0, 0, 200, 40}, 200, 40);
  Surface s(200, 40);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 200, 40}, 0);
  EXPECT_EQ(s.at(190, 10), 0xFF808080u);
  // The grey background has a green value of 128, below the limit of 200, so only text pixels are
  // counted.
  EXPECT_GT(s.Count(RECT{0, 0, 100, 20}, [](uint32_t c) { return Green(c) > 200 && Red(c) < 100; }), 5);
}

TEST(ListPaint, TheLineSeparatesRowsWithoutImages) {
  ListWindow w(listtest::ThreeRows(u"itembkcolor=\"#FFFFFFFF\" itemlinecolor=\"#FF123456\""), RECT{0, 0, 300, 100},
               300, 100);
  Surface s(300, 100);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 300, 100}, 0);
  EXPECT_EQ(s.at(250, 24 + 19), 0xFF123456u);  // the first row's last pixel row
  // The pixels just above and just below the line are still the row colour, which pins its
  // thickness to one pixel.
  EXPECT_EQ(s.at(250, 24 + 18), 0xFFFFFFFFu);
  EXPECT_EQ(s.at(250, 24 + 20), 0xFFFFFFFFu);
}

TEST(ListPaint, AnImageThatCannotBeDrawnIsForgottenAndTheLineTakesItsPlace) {
  ListWindow w(listtest::ThreeRows(u"itemlinecolor=\"#FF123456\" itembkimage=\"no_such_image.png\""),
               RECT{0, 0, 300, 100}, 300, 100);
  Surface s(300, 100);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 300, 100}, 0);
  // The failed draw empties the image name in the list's info. The same paint call then draws the
  // line, so no second paint is needed to see it.
  EXPECT_TRUE(w.list()->GetListInfo()->bkImage.empty());
  EXPECT_EQ(s.at(250, 24 + 19), 0xFF123456u);
}

TEST(ListPaint, ColumnsBeyondTheThirtySecondDrawNoText) {
  std::u16string markup = u"<List itembkcolor=\"#FFFFFFFF\"><ListHeader height=\"20\">";
  for (int i = 0; i < 40; ++i) markup += u"<ListHeaderItem width=\"10\" minwidth=\"1\"/>";
  markup += u"</ListHeader><ListLabelItem height=\"20\"/></List>";
  // All 40 columns take 400 pixels and fit into the 420 of the window. Text missing on the right
  // therefore comes from the column limit, not from clipping.
  ListWindow w(markup, RECT{0, 0, 420, 40}, 420, 40);
  for (int i = 0; i < 40; ++i) w.Item(0)->SetText(i, u"l");
  Surface s(420, 40);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 420, 40}, 0);
  const auto text = [](uint32_t c) { return c != 0xFFFFFFFFu; };
  // The first 32 columns end at 32 * 10 = 320. More than 32 text pixels there means more than one
  // per column on average.
  EXPECT_GT(s.Count(RECT{0, 20, 320, 40}, text), 32);
  EXPECT_EQ(s.Count(RECT{320, 20, 420, 40}, text), 0);
}

TEST(ListRedraw, ARowRepaintsOnlyWhatItsContainerShows) {
  ListWindow w(listtest::ThreeRows(), RECT{0, 0, 300, 80}, 300, 100);
  w.list()->GetList()->SetInset(RECT{0, 0, 0, 10});  // the body's content ends at 70
  w.LayOut();
  // Taking the update area discards what the layout left behind, so the next call reports only the
  // row's own Invalidate.
  w.window().TakeUpdateRect();
  w.Row(2)->Invalidate();  // the row spans 64..84
  EXPECT_EQ(ctltest::Text(w.window().TakeUpdateRect()), "0,64,300,70");

  // The content now ends at 80 - 20 = 60, above the row's top at 64, so the two no longer overlap.
  w.list()->GetList()->SetInset(RECT{0, 0, 0, 20});
  w.LayOut();
  w.window().TakeUpdateRect();
  w.Row(2)->Invalidate();  // nothing of the row shows: nothing to repaint
  EXPECT_EQ(ctltest::Text(w.window().TakeUpdateRect()), "0,0,0,0");

  // Row 1 starts at 44 and would still show down to 60, so the empty result here comes from hiding
  // it and not from the inset.
  w.Row(1)->SetVisible(false);
  w.LayOut();
  w.window().TakeUpdateRect();
  w.Row(1)->Invalidate();
  EXPECT_EQ(ctltest::Text(w.window().TakeUpdateRect()), "0,0,0,0");
}

}  // namespace

namespace {

// The single quotes let this image description sit inside a double-quoted markup attribute.
constexpr char16_t kButtonCell[] = u"file='IDB_Default_Button' source='0,0,145,43'";

TEST(HeaderPaint, TheSeparatorStripIsLeftToTheSeparatorImage) {
  const std::u16string cell(kButtonCell);
  ListWindow w(u"<List><ListHeader height=\"20\"><ListHeaderItem width=\"100\" normalimage=\"" + cell +
                   u"\"/><ListHeaderItem width=\"100\" normalimage=\"" + cell + u"\" sepimage=\"" + cell +
                   u"\"/></ListHeader></List>",
               RECT{0, 0, 200, 40}, 200, 40);
  Surface s(200, 40);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 200, 40}, 0);
  EXPECT_NE(s.at(50, 10), 0u);   // the first column's normal image
  // An untouched surface pixel reads 0. The strip stays that way for the first column, which has a
  // normal image but no separator image.
  EXPECT_EQ(s.at(98, 10), 0u);   // its separator strip: no image
  EXPECT_NE(s.at(150, 10), 0u);  // the second column
  EXPECT_NE(s.at(198, 10), 0u);  // its separator image
}

}  // namespace

namespace {

TEST(ListPaint, AStateImageReplacesTheLineAndTheForeImageCoversEveryRow) {
  const std::u16string cell(kButtonCell);
  ListWindow w(listtest::ThreeRows(u"itembkcolor=\"#FFFFFFFF\" itemlinecolor=\"#FF123456\" itemselectedimage=\"" +
                                   cell + u"\""),
               RECT{0, 0, 300, 100}, 300, 100);
  // Row 1 spans 44 to 64, so the checks at 44 + 19 look at its last pixel row, where the line
  // would be.
  ASSERT_TRUE(w.list()->SelectItem(1));
  Surface s(300, 100);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 300, 100}, 0);
  EXPECT_EQ(s.at(150, 24 + 19), 0xFF123456u);        // row 0: the line
  EXPECT_NE(s.at(150, 44 + 10), 0xFFFFFFFFu);        // row 1: the selected image over the colour
  EXPECT_NE(s.at(150, 44 + 19), 0xFF123456u);        // and no line
  // An image that was drawn keeps its name in the list's info, unlike the missing file in the
  // earlier test.
  EXPECT_EQ(w.list()->GetListInfo()->selectedImage, cell);

  // Rows 0 and 2 have no state image and a white background, so a pixel there that is not white
  // after the second paint comes from the fore image.
  w.list()->SetAttribute(u"itemforeimage", cell);
  w.list()->DoPaint(s.dc(), RECT{0, 0, 300, 100}, 0);
  EXPECT_NE(s.at(150, 24 + 10), 0xFFFFFFFFu);
  EXPECT_NE(s.at(150, 64 + 10), 0xFFFFFFFFu);
}

}  // namespace
