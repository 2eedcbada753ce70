// Layouts of containers built from markup: nested vertical and horizontal layouts with fixed,
// stretched, minimum and maximum sizes, alignment, tiles and floating children.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/attribute_values.h"
#include "ui/core/container.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::RECT;

// The markup's first control, built for a window whose root it becomes.
class Tree {
 public:
  // The markup is wrapped in a Window element because the builder expects a document, and Create
  // returns the first control inside it. The manager is handed over during the build and gets the
  // finished tree as its root afterwards.
  explicit Tree(const std::u16string& markup) {
    CUIBuilder builder;
    root_ = builder.Create(u"<Window>" + markup + u"</Window>", {}, nullptr, &window_.manager());
    window_.manager().AttachDialog(root_);
  }
  CUIControl* get() const { return root_; }
  CUIControl* operator->() const { return root_; }

 private:
  // Each Tree has a window of its own, so cases that run in a loop share neither root nor paint
  // manager.
  ctltest::TestWindow window_;
  CUIControl* root_ = nullptr;
};


// Child positions of a container, in order.
std::vector<RECT> ChildRects(CUIControl* control) {
  // A control that is no container gives an empty list, which then fails the comparison instead of
  // crashing. Invisible children are listed too, so positions in the result match the order in the
  // markup.
  std::vector<RECT> rects;
  IUIContainer* container = AsContainer(control);
  for (int i = 0; container != nullptr && i < container->GetCount(); ++i) rects.push_back(container->GetItemAt(i)->GetPos());
  return rects;
}

// Joins the rectangles into one string such as [0,0,150,20][150,0,300,20], so a failed comparison
// shows the whole row at once.
std::string Texts(const std::vector<RECT>& rects) {
  std::string out;
  for (const RECT& r : rects) out.append("[").append(ctltest::Text(r)).append("]");
  return out;
}

// One layout, the rectangle given to its root, and the rectangles its direct children must end up
// with, invisible ones included.
struct LayoutCase {
  const char* name;
  const char16_t* markup;
  RECT area;
  std::vector<RECT> expected;
};

TEST(Layouts, ChildRectanglesOfOneLevel) {
  // The centred row needs 100 + 10 + 100 = 210 of 400 pixels, so it starts at (400 - 210) / 2 =
  // 95, and its children at (130 - 40) / 2 = 45 from the top. With a distance of 200, the 50 fixed
  // pixels and the gap exceed the 200 available; the share becomes 0, the minimum raises it to 30,
  // and the child lies at 250 to 280, outside the area. In the bottom right case the first child
  // starts at 5 + 35 + 2 = 42 and ends 4 above 45, at 41.
  const LayoutCase cases[] = {
      {"centred row of two fixed children",
       u"<HorizontalLayout layout=\"center,vcenter\" childdistance=\"10\"><Control width=\"100\" height=\"40\"/>"
       u"<Control width=\"100\" height=\"40\"/></HorizontalLayout>",
       {0, 0, 400, 130},
       {{95, 45, 195, 85}, {205, 45, 305, 85}}},
      {"two adjustables share 301 pixels; the odd one stays empty",
       u"<HorizontalLayout><Control/><Control/></HorizontalLayout>",
       {0, 0, 301, 20},
       {{0, 0, 150, 20}, {150, 0, 300, 20}}},
      {"padding larger than the free space gives a share of 0, then the minimum applies",
       u"<HorizontalLayout childdistance=\"200\"><Control width=\"50\"/><Control minwidth=\"30\"/></HorizontalLayout>",
       {0, 0, 200, 10},
       {{0, 0, 50, 10}, {250, 0, 280, 10}}},
      {"fixed, stretched, clamped by minimum and maximum",
       u"<HorizontalLayout><Control width=\"40\"/><Control maxwidth=\"50\"/><Control width=\"10\" minwidth=\"25\"/>"
       u"<Control/></HorizontalLayout>",
       {10, 20, 310, 60},
       // fixed sum 40 + 25 = 65, share (300 - 65) / 2 = 117: the second is held at 50
       {{10, 20, 50, 60}, {50, 20, 100, 60}, {100, 20, 125, 60}, {125, 20, 242, 60}}},
      {"margins, inset and fixed heights in a row aligned bottom and right",
       u"<HorizontalLayout padding=\"5,5,5,5\" layout=\"right,bottom\"><Control width=\"20\" height=\"10\" margin=\"2,0,3,4\"/>"
       u"<Control width=\"30\"/></HorizontalLayout>",
       {0, 0, 100, 50},
       // content 5,5,95,45 (90 x 40); fixed sum 25 + 30 = 55; dx += 35
       {{42, 31, 62, 41}, {65, 5, 95, 45}}},
      {"maximum height of a stretched child",
       u"<HorizontalLayout layout=\"vcenter\"><Control width=\"10\" maxheight=\"20\"/></HorizontalLayout>",
       {0, 0, 50, 100},
       {{0, 40, 10, 60}}},
      {"column with estimated widths, centred both ways",
       u"<VerticalLayout layout=\"center,vcenter\" childdistance=\"4\"><Control width=\"100\" height=\"30\"/>"
       u"<Control height=\"20\" margin=\"10,0,10,0\"/></VerticalLayout>",
       {0, 0, 200, 100},
       // fixed sum 30 + 4 + 20 = 54; dy = 23; a stretched width is centred after its margin
       // (10 + (200 - 180) / 2)
       {{50, 23, 150, 53}, {20, 57, 200, 77}}},
      {"column: adjustables, minimum height and right alignment with an estimated width",
       u"<VerticalLayout layout=\"right\"><Control width=\"50\" height=\"10\" margin=\"0,0,6,0\"/>"
       u"<Control minheight=\"70\"/><Control/></VerticalLayout>",
       {0, 0, 100, 100},
       // share (100 - 10) / 2 = 45; the second is raised to 70
       {{44, 0, 94, 10}, {0, 10, 100, 80}, {0, 80, 100, 125}}},
      {"column: maximum width and invisible children skipped",
       u"<VerticalLayout><Control maxwidth=\"30\"/><Control visible=\"false\" height=\"50\"/><Control height=\"10\"/>"
       u"</VerticalLayout>",
       {0, 0, 60, 100},
       {{0, 0, 30, 90}, {0, 0, 0, 0}, {0, 90, 60, 100}}},
      {"plain container: every visible child fills the content",
       u"<Container padding=\"1,2,3,4\"><Control/><Control width=\"5\"/></Container>",
       {0, 0, 50, 40},
       {{1, 2, 47, 36}, {1, 2, 47, 36}}},
  };
  for (const LayoutCase& c : cases) {
    Tree root(c.markup);
    // A failed build ends the whole test, since the next line would use the null pointer. A wrong
    // rectangle below only marks its case and lets the others run.
    ASSERT_NE(root.get(), nullptr) << c.name;
    root->SetPos(c.area);
    EXPECT_EQ(Texts(ChildRects(root.get())), Texts(c.expected)) << c.name;
  }
}

// A case of a line layout written for a row: "@" marks the words that change with the axis
// (@Layout, @width, @height, @minwidth, @maxwidth, @minheight, @maxheight, @center, @vcenter,
// @right, @bottom, and @margin or @padding with their four numbers), and the rectangles are the
// row's. The column of the same case exchanges the axes of markup, area and results.
struct LineCase {
  const char* name;
  const char16_t* markup;
  RECT area;
  std::vector<RECT> expected;
};

// Exchanges the two axes of a rectangle: 95,45,195,85 becomes 45,95,85,195. Doing it twice gives
// the original back, and a row passes through unchanged.
RECT Along(bool vertical, const RECT& r) { return vertical ? RECT{r.top, r.left, r.bottom, r.right} : r; }

// Copies the markup and rewrites only the words marked with "@" for the chosen axis. For a column,
// @width="100" becomes height="100", while unmarked words such as childdistance stay as they are
// for both axes.
std::u16string LineMarkup(bool vertical, std::u16string_view markup) {
  // Words are matched by their beginning. No entry on the left is the beginning of another, so the
  // order of the pairs does not matter; a new word that breaks this would have to stand after the
  // longer one.
  static const std::pair<std::u16string_view, std::u16string_view> kWords[] = {
      {u"minwidth", u"minheight"}, {u"maxwidth", u"maxheight"}, {u"minheight", u"minwidth"},
      {u"maxheight", u"maxwidth"}, {u"width", u"height"},       {u"height", u"width"},
      {u"vcenter", u"center"},     {u"center", u"vcenter"},     {u"right", u"bottom"},
      {u"bottom", u"right"},
  };
  std::u16string out;
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] != u'@') {
      out += markup[i++];
      continue;
    }
    // The increment steps over the mark before the word is read. A word found in none of the lists
    // loses only its mark and is then copied letter by letter, so the loop still moves on.
    const std::u16string_view rest = markup.substr(++i);
    if (rest.starts_with(u"Layout")) {
      out += vertical ? u"VerticalLayout" : u"HorizontalLayout";
      // Six is the length of "Layout". Closing tags work the same way, as their slash has already
      // been copied.
      i += 6;
      continue;
    }
    if (rest.starts_with(u"margin=\"") || rest.starts_with(u"padding=\"")) {
      // Four numbers: a column takes top, left, bottom, right of the row's left, top, right, bottom.
      const size_t open = rest.find(u'"');
      const size_t close = rest.find(u'"', open + 1);
      const RECT r = ParseRect(rest.substr(open + 1, close - open - 1));
      // A row's margin of 2,0,3,4 becomes 0,2,4,3 for a column. The numbers need this exchange
      // because their meaning lies in their position, and swapping words cannot reach them.
      const RECT t = Along(vertical, r);
      out.append(rest.substr(0, open + 1));
      out += platform::Utf8ToUtf16(std::to_string(t.left) + "," + std::to_string(t.top) + "," +
                                   std::to_string(t.right) + "," + std::to_string(t.bottom));
      // Stops at the closing quote, not behind it. The next pass copies the quote as ordinary
      // text.
      i += close;
      continue;
    }
    for (const auto& [row, column] : kWords) {
      if (!rest.starts_with(row)) continue;
      out.append(vertical ? column : row);
      i += row.size();
      break;
    }
  }
  return out;
}

// Plain controls estimate their fixed size, so a row and a column of them agree case by case.
TEST(Layouts, LineCasesHoldAlongBothAxes) {
  // Along the line, 30 + 4 + 20 = 54 of 100 pixels are used in the case with the stretched cross
  // size, so the children start at 23 and 57. Across, the second child is 200 - 20 = 180 long and
  // starts at 10 + (200 - 180) / 2 = 20. In the case with a minimum, the share is (100 - 10) / 2 =
  // 45; the second child is raised to 70 and the third still gets its 45, so the line ends at 125,
  // past the area's 100.
  const LineCase cases[] = {
      {"centred line of two fixed children",
       u"<@Layout layout=\"@center,@vcenter\" childdistance=\"10\"><Control @width=\"100\" @height=\"40\"/>"
       u"<Control @width=\"100\" @height=\"40\"/></@Layout>",
       {0, 0, 400, 130},
       {{95, 45, 195, 85}, {205, 45, 305, 85}}},
      {"two adjustables share 301 pixels; the odd one stays empty",
       u"<@Layout><Control/><Control/></@Layout>",
       {0, 0, 301, 20},
       {{0, 0, 150, 20}, {150, 0, 300, 20}}},
      {"padding larger than the free space gives a share of 0, then the minimum applies",
       u"<@Layout childdistance=\"200\"><Control @width=\"50\"/><Control @minwidth=\"30\"/></@Layout>",
       {0, 0, 200, 10},
       {{0, 0, 50, 10}, {250, 0, 280, 10}}},
      {"fixed, stretched, clamped by minimum and maximum",
       u"<@Layout><Control @width=\"40\"/><Control @maxwidth=\"50\"/><Control @width=\"10\" @minwidth=\"25\"/>"
       u"<Control/></@Layout>",
       {10, 20, 310, 60},
       {{10, 20, 50, 60}, {50, 20, 100, 60}, {100, 20, 125, 60}, {125, 20, 242, 60}}},
      {"margins, inset and fixed cross sizes aligned to both far ends",
       u"<@Layout @padding=\"5,5,5,5\" layout=\"@right,@bottom\"><Control @width=\"20\" @height=\"10\" "
       u"@margin=\"2,0,3,4\"/><Control @width=\"30\"/></@Layout>",
       {0, 0, 100, 50},
       {{42, 31, 62, 41}, {65, 5, 95, 45}}},
      {"maximum cross size of a stretched child, centred across",
       u"<@Layout layout=\"@vcenter\"><Control @width=\"10\" @maxheight=\"20\"/></@Layout>",
       {0, 0, 50, 100},
       {{0, 40, 10, 60}}},
      {"a stretched cross size is centred after its margin",
       u"<@Layout layout=\"@center,@vcenter\" childdistance=\"4\"><Control @width=\"30\" @height=\"100\"/>"
       u"<Control @width=\"20\" @margin=\"0,10,0,10\"/></@Layout>",
       {0, 0, 100, 200},
       {{23, 50, 53, 150}, {57, 20, 77, 200}}},
      {"adjustables with a minimum, and a fixed cross size at the far end less its margin",
       u"<@Layout layout=\"@bottom\"><Control @width=\"10\" @height=\"50\" @margin=\"0,0,0,6\"/>"
       u"<Control @minwidth=\"70\"/><Control/></@Layout>",
       {0, 0, 100, 100},
       {{0, 44, 10, 94}, {10, 0, 80, 100}, {80, 0, 125, 100}}},
      {"maximum cross size and invisible children skipped",
       u"<@Layout><Control @maxheight=\"30\"/><Control visible=\"false\" @width=\"50\"/><Control @width=\"10\"/>"
       u"</@Layout>",
       {0, 0, 100, 60},
       {{0, 0, 90, 30}, {0, 0, 0, 0}, {90, 0, 100, 60}}},
  };
  // The expected rectangles are written once, for the row. Exchanging the axes of markup, area and
  // results together means that a column which treats its axis differently from a row fails the
  // same case.
  for (const bool vertical : {false, true}) {
    for (const LineCase& c : cases) {
      const std::u16string markup = LineMarkup(vertical, c.markup);
      Tree root(markup);
      ASSERT_NE(root.get(), nullptr) << platform::Utf16ToUtf8(markup);
      root->SetPos(Along(vertical, c.area));
      std::vector<RECT> expected;
      for (const RECT& r : c.expected) expected.push_back(Along(vertical, r));
      // The message carries the generated markup as well as the name, because both directions of a
      // case share one name.
      EXPECT_EQ(Texts(ChildRects(root.get())), Texts(expected)) << c.name << ": " << platform::Utf16ToUtf8(markup);
    }
  }
}

// Only the root is given a rectangle. The rows and the inner column must each pass their own on to
// their children, so a wrong outer size shows up again further down.
TEST(Layouts, NestedLayoutsPlaceGrandchildrenInsideTheirParents) {
  Tree root(
      u"<VerticalLayout padding=\"10,10,10,10\" childdistance=\"5\">"
      u"  <HorizontalLayout height=\"40\" childdistance=\"2\">"
      u"    <Control width=\"100\"/><Control/><Control width=\"30\" margin=\"0,5,0,5\"/>"
      u"  </HorizontalLayout>"
      u"  <HorizontalLayout>"
      u"    <VerticalLayout width=\"120\"><Control height=\"20\"/><Control/></VerticalLayout>"
      u"    <Control minwidth=\"300\"/>"
      u"  </HorizontalLayout>"
      u"  <Control height=\"25\"/>"
      u"</VerticalLayout>");
  ASSERT_NE(root.get(), nullptr);
  root->SetPos(RECT{0, 0, 400, 300});
  // Content 10,10,390,290: rows of 40 and 25 plus two gaps leave 205 for the middle row.
  const std::vector<RECT> rows = ChildRects(root.get());
  EXPECT_EQ(Texts(rows), Texts({{10, 10, 390, 50}, {10, 55, 390, 260}, {10, 265, 390, 290}}));
  IUIContainer* top = AsContainer(AsContainer(root.get())->GetItemAt(0));
  // 100 + 30 + 2 gaps = 134 fixed; the stretched one takes 380 - 134 = 246.
  EXPECT_EQ(Texts(ChildRects(AsContainer(root.get())->GetItemAt(0))),
            Texts({{10, 10, 110, 50}, {112, 10, 358, 50}, {360, 15, 390, 45}}));
  (void)top;
  // The middle row has no height of its own and takes what the others leave: 280 - 40 - 25 - 2 * 5
  // = 205, from 55 to 260.
  CUIControl* middle = AsContainer(root.get())->GetItemAt(1);
  // The stretched child's share is 380 - 120 = 260, below its minimum of 300, which wins.
  EXPECT_EQ(Texts(ChildRects(middle)), Texts({{10, 55, 130, 260}, {130, 55, 430, 260}}));
  // The inner column is 120 wide and 205 high. Its fixed child takes 20, and the other one the
  // remaining 185, from 75 to 260.
  EXPECT_EQ(Texts(ChildRects(AsContainer(middle)->GetItemAt(0))), Texts({{10, 55, 130, 75}, {10, 75, 130, 260}}));
}

TEST(Layouts, TilesFillColumnsFromTheItemWidth) {
  Tree root(
      u"<TileLayout itemsize=\"80,80\">"
      u"<Control width=\"40\" height=\"30\"/><Control height=\"50\"/><Control/><Control width=\"20\" height=\"10\"/>"
      u"</TileLayout>");
  ASSERT_NE(root.get(), nullptr);
  root->SetPos(RECT{0, 0, 250, 200});
  auto* tiles = static_cast<CUIContainer*>(static_cast<CUIControl*>(root.get()));
  // Three whole items of 80 fit into 250, and each column is then widened to 250 / 3 = 83. The
  // first child is centred in its cell, at (83 - 40) / 2 = 21 and (50 - 30) / 2 = 10, while
  // children without a size fill theirs. The fourth starts a second row at 50, which is only as
  // high as its own 10 pixels.
  EXPECT_EQ(tiles->GetColumns(), 3);
  // Cells of 83: the first row is 50 high (its highest child).
  EXPECT_EQ(Texts(ChildRects(root.get())),
            Texts({{21, 10, 61, 40}, {83, 0, 166, 50}, {166, 0, 249, 50}, {31, 50, 51, 60}}));
}

TEST(Layouts, TileColumnsAndPaddingWithoutItemSize) {
  Tree root(
      u"<TileLayout columns=\"2\" childdistance=\"10\">"
      u"<Control width=\"20\" height=\"20\"/><Control width=\"20\" height=\"30\"/><Control height=\"10\"/>"
      u"</TileLayout>");
  ASSERT_NE(root.get(), nullptr);
  // In the first column the child is centred in 45 pixels, at (45 - 20) / 2 = 12, and in the last
  // at 55 + 12 = 67. The first row is 30 high, so the second begins after the distance of 10, at
  // 40.
  root->SetPos(RECT{0, 0, 100, 100});
  // Cells of 50 with half the padding taken inside: first column 0..45, last 55..100.
  EXPECT_EQ(Texts(ChildRects(root.get())), Texts({{12, 5, 32, 25}, {67, 0, 87, 30}, {0, 40, 45, 50}}));
}

TEST(Layouts, FloatingChildrenPlaceThemselves) {
  // Attributes of one floating child and where it must end up, in window coordinates. With a float
  // alignment, pos supplies the size and the margin the distance from the edge: right and bottom
  // give 300 - 10 = 290 and 150 - 5 = 145, less 20 each way. Centring adds the margin to the
  // middle position: 100 + (200 - 21) / 2 + 1 = 190. With auto the child stretches between its
  // margins, from 110 to 270, but left takes precedence over auto when both are given.
  struct Case {
    const char16_t* attributes;
    RECT expected;
  };
  // The parent sits at 100,50,300,150.
  const Case cases[] = {
      {u"pos=\"10,20,30,40\"", {110, 70, 130, 90}},
      {u"pos=\"0,0,20,20\" floatalign=\"right,bottom\" floatmargin=\"0,0,10,5\"", {270, 125, 290, 145}},
      {u"pos=\"5,5,25,25\" floatalign=\"left,top\" floatmargin=\"3,4,0,0\"", {103, 54, 123, 74}},
      {u"pos=\"0,0,21,21\" floatalign=\"center,vcenter\" floatmargin=\"1,2,0,0\"", {190, 91, 211, 112}},
      {u"pos=\"0,0,20,20\" floatalign=\"auto,vauto\" floatmargin=\"10,20,30,40\"", {110, 70, 270, 110}},
      {u"pos=\"0,0,20,20\" floatalign=\"auto,left\" floatmargin=\"7,0,0,0\"", {107, 50, 127, 70}},
  };
  for (const Case& c : cases) {
    Tree root(u"<HorizontalLayout><Control float=\"true\" " + std::u16string(c.attributes) +
              u"/><Control width=\"30\"/></HorizontalLayout>");
    ASSERT_NE(root.get(), nullptr);
    root->SetPos(RECT{100, 50, 300, 150});
    const std::vector<RECT> rects = ChildRects(root.get());
    EXPECT_EQ(ctltest::Text(rects[0]), ctltest::Text(c.expected)) << platform::Utf16ToUtf8(c.attributes);
    // The floating child takes no room from the others.
    EXPECT_EQ(ctltest::Text(rects[1]), ctltest::Text({100, 50, 130, 150}));
  }
  // Float alignment without float has no effect: the layout places the control.
  Tree root(u"<HorizontalLayout><Control width=\"20\" floatalign=\"right\" pos=\"5,5,25,25\"/></HorizontalLayout>");
  // The child starts at the parent's corner, not at 5,5 and not at the right edge. Its height of
  // 20 comes from pos, 25 - 5, as the markup gives no height.
  root->SetPos(RECT{100, 50, 300, 150});
  EXPECT_EQ(ctltest::Text(ChildRects(root.get())[0]), ctltest::Text({100, 50, 120, 70}));
}

TEST(Layouts, AContainerWithoutChildrenOnlyTakesItsRectangle) {
  Tree root(u"<VerticalLayout/>");
  ASSERT_NE(root.get(), nullptr);
  root->SetPos(RECT{5, 6, 2, 3});  // normalised: right and bottom move to left and top
  // The result is an empty rectangle at the given corner, so width and height are 0 and never
  // negative.
  EXPECT_EQ(root->GetPos(), (RECT{5, 6, 5, 6}));
}

TEST(Layouts, LayoutKeywordsCombineFlags) {
  Tree root(u"<VerticalLayout layout=\"center,vcenter\"/>");
  auto* container = static_cast<CUIContainer*>(AsContainer(root.get()));
  EXPECT_EQ(container->GetLayout(), kLayoutVertical | kLayoutCenter | kLayoutVCenter);
  // Setting the attribute again replaces the flags: vertical and both centrings from the markup
  // are gone. Spaces separate the keywords as well as commas do.
  container->SetAttribute(u"layout", u"hor right bottom");
  EXPECT_EQ(container->GetLayout(), kLayoutHorizontal | kLayoutRight | kLayoutBottom);
  // The keywords are applied from left to right, and null clears what came before it, so tile is
  // dropped and only left remains.
  container->SetAttribute(u"layout", u"tile,null,left");
  EXPECT_EQ(container->GetLayout(), kLayoutLeft);
}

}  // namespace
