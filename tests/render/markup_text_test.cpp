// Markup text: tags, escapes, links, line breaking and measurement, read back from pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/render/render_support.h"
#include "ui/render/markup_tags.h"
#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;
using platform::RECT;
using rendertest::Surface;
using rendertest::TestHost;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

TEST(MarkupTags, OpeningClosingEscapesAndText) {
  struct Case {
    const char16_t* text;
    norui::MarkupTag::Kind kind;
    char16_t letter;
    const char16_t* params;
    size_t length;
  };
  const Case cases[] = {
      {u"<b>x", norui::MarkupTag::kOpen, u'b', u"", 3},
      {u"{b}x", norui::MarkupTag::kOpen, u'b', u"", 3},
      {u"<b}x", norui::MarkupTag::kOpen, u'b', u"", 3},  // the bracket kinds mix
      {u"<c #ff0000>x", norui::MarkupTag::kOpen, u'c', u"#ff0000", 11},
      {u"{a some link}", norui::MarkupTag::kOpen, u'a', u"some link", 13},
      {u"</b>", norui::MarkupTag::kClose, u'b', u"", 4},
      {u"{/c>", norui::MarkupTag::kClose, u'c', u"", 4},
      {u"<B>", norui::MarkupTag::kText, 0, u"", 0},       // upper case is text
      {u"<bb>", norui::MarkupTag::kText, 0, u"", 0},      // a second letter is text
      {u"<b", norui::MarkupTag::kText, 0, u"", 0},
      {u"<c #ff", norui::MarkupTag::kText, 0, u"", 0},    // no closing bracket
      {u"< b>", norui::MarkupTag::kText, 0, u"", 0},
      {u"x<b>", norui::MarkupTag::kText, 0, u"", 0},
  };
  for (const Case& c : cases) {
    const norui::MarkupTag tag = norui::ReadMarkupTag(c.text, 0, false);
    EXPECT_EQ(tag.kind, c.kind) << static_cast<int>(c.text[1]);
    if (tag.kind == norui::MarkupTag::kText) continue;
    EXPECT_EQ(tag.letter, c.letter);
    EXPECT_EQ(tag.params, std::u16string_view(c.params));
    EXPECT_EQ(tag.length, c.length);
  }
  const std::pair<const char16_t*, char16_t> escapes[] = {{u"<{>", u'{'}, {u"<}>", u'}'}, {u"{<}", u'<'}, {u"{>}", u'>'}};
  for (const auto& [text, literal] : escapes) {
    const norui::MarkupTag tag = norui::ReadMarkupTag(text, 0, false);
    EXPECT_EQ(tag.kind, norui::MarkupTag::kEscape);
    EXPECT_EQ(tag.literal, literal);
    EXPECT_EQ(tag.length, 3u);
  }
  // Raw mode knows only its own closing tag.
  EXPECT_EQ(norui::ReadMarkupTag(u"<b>", 0, true).kind, norui::MarkupTag::kText);
  EXPECT_EQ(norui::ReadMarkupTag(u"</b>", 0, true).kind, norui::MarkupTag::kText);
  EXPECT_EQ(norui::ReadMarkupTag(u"<{>", 0, true).kind, norui::MarkupTag::kText);
  EXPECT_EQ(norui::ReadMarkupTag(u"{/r}", 0, true).kind, norui::MarkupTag::kClose);
}

class MarkupText : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = rendertest::LoadTestSkin();
    ASSERT_NE(skin_, nullptr);
    host_ = std::make_unique<TestHost>(skin_.get());
  }

  RECT Draw(Surface& s, RECT rc, std::u16string_view text, platform::UINT style = 0, RECT* links = nullptr,
            std::u16string* names = nullptr, int* count = nullptr, uint32_t color = kBlack) {
    CUIRender::PaintMarkupText(s.dc(), host_.get(), rc, text, color, links, names, count, u"sans14", style, 0,
                               norui::kPaintNormal);
    return rc;
  }

  RECT Measure(std::u16string_view text, RECT rc, platform::UINT style = 0) {
    Surface s(1, 1, kWhite);
    return Draw(s, rc, text, style | platform::kDtCalcRect);
  }

  // The width of plain text in the test font, as runs measure it.
  int RunWidth(std::u16string_view text, std::u16string_view font = u"sans14") {
    Surface s(1, 1, kWhite);
    platform::HFONT old = platform::SelectObject(s.dc(), host_->GetFont(font));
    const int width = CUIRender::MeasureTextRun(s.dc(), host_.get(), text).cx;
    platform::SelectObject(s.dc(), old);
    return width;
  }

  int LineHeight() {
    const platform::TEXTMETRICW& tm = skin_->GetFont(u"sans14")->metrics;
    return tm.tmHeight + tm.tmExternalLeading;
  }

  std::unique_ptr<norui::CUIResManager> skin_;
  std::unique_ptr<TestHost> host_;
};

bool SameColumns(const Surface& a, int ax, const Surface& b, int bx, int width) {
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < a.height(); ++y) {
      if (a.at(ax + x, y) != b.at(bx + x, y)) return false;
    }
  }
  return true;
}

int Ink(const Surface& s, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; ++x) {
    for (int y = 0; y < s.height(); ++y) n += s.at(x, y) != kWhite;
  }
  return n;
}

TEST_F(MarkupText, BoldMiddleLetterBetweenNormalOnes) {
  Surface marked(100, 30, kWhite);
  Surface plain(100, 30, kWhite);
  Draw(marked, RECT{0, 0, 100, 30}, u"a<b>b</b>c");
  Draw(plain, RECT{0, 0, 100, 30}, u"abc");
  const int a = RunWidth(u"a");
  const int boldB = RunWidth(u"b", u"sans14b");
  const int b = RunWidth(u"b");
  ASSERT_GT(boldB, b);
  // The a is the same; the b is heavier; the c is the same glyph moved by the bold b's extra width.
  EXPECT_TRUE(SameColumns(marked, 0, plain, 0, a));
  EXPECT_GT(Ink(marked, a, a + boldB), Ink(plain, a, a + b));
  EXPECT_TRUE(SameColumns(marked, a + boldB, plain, a + b, RunWidth(u"c")));
  EXPECT_EQ(platform::Width(Measure(u"a<b>b</b>c", RECT{0, 0, 500, 100})), a + boldB + RunWidth(u"c"));
}

TEST_F(MarkupText, EscapesDrawBrackets) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"x<{>y", u"x{y"}, {u"x<}>y", u"x}y"}, {u"x{<}y", u"x<y"}, {u"x{>}y", u"x>y"}};
  for (const auto& [markup, literal] : cases) {
    Surface escaped(80, 30, kWhite);
    Surface raw(80, 30, kWhite);
    Draw(escaped, RECT{0, 0, 80, 30}, markup);
    Draw(raw, RECT{0, 0, 80, 30}, u"<r>" + std::u16string(literal) + u"</r>");
    EXPECT_TRUE(SameColumns(escaped, 0, raw, 0, 80)) << platform::Utf16ToUtf8(markup);
    EXPECT_EQ(platform::Width(Measure(markup, RECT{0, 0, 500, 100})), RunWidth(literal));
  }
  // A bracket that starts no tag is text.
  EXPECT_EQ(platform::Width(Measure(u"a<b", RECT{0, 0, 500, 100})), RunWidth(u"a<b"));
  EXPECT_EQ(platform::Width(Measure(u"<r><b>x</b></r>", RECT{0, 0, 500, 100})), RunWidth(u"<b>x</b>"));
}

TEST_F(MarkupText, LineBreaksAndSingleLine) {
  const RECT wide{0, 0, 500, 200};
  const RECT one = Measure(u"abcd", wide);
  EXPECT_EQ(platform::Height(one), LineHeight());
  // The n tag breaks, except under kDtSingleLine, where the text goes on in the same line.
  EXPECT_EQ(platform::Height(Measure(u"ab<n>cd", wide)), 2 * LineHeight());
  const RECT single = Measure(u"ab<n>cd", wide, platform::kDtSingleLine);
  EXPECT_EQ(platform::Height(single), LineHeight());
  EXPECT_EQ(platform::Width(single), platform::Width(one));
  // A line feed ends the line; under kDtSingleLine nothing after it is laid out.
  EXPECT_EQ(platform::Height(Measure(u"ab\ncd", wide)), 2 * LineHeight());
  const RECT cut = Measure(u"ab\ncd", wide, platform::kDtSingleLine);
  EXPECT_EQ(platform::Width(cut), RunWidth(u"ab"));
  EXPECT_EQ(platform::Height(cut), LineHeight());
}

TEST_F(MarkupText, WrappedTextMeasuresEveryLine) {
  const std::u16string text = u"one two three four five six seven";
  const int width = RunWidth(u"three four ");
  const RECT measured = Measure(text, RECT{0, 0, width, 1000}, platform::kDtWordBreak);
  EXPECT_LE(platform::Width(measured), width);
  const int lines = platform::Height(measured) / LineHeight();
  EXPECT_EQ(platform::Height(measured) % LineHeight(), 0);
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 5);
  // Without word breaks lines are cut at characters, so words are split and fewer lines are needed.
  const RECT chars = Measure(text, RECT{0, 0, width, 1000});
  EXPECT_LE(platform::Height(chars), platform::Height(measured));
}

TEST_F(MarkupText, ALinkThatWrapsGivesTwoRectangles) {
  const std::u16string text = u"go <a home>one two three</a> end";
  const int width = RunWidth(u"go one two ");
  Surface s(width, 100, kWhite);
  RECT links[4];
  std::u16string names[4];
  int count = 4;
  Draw(s, RECT{0, 0, width, 100}, text, platform::kDtWordBreak, links, names, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(names[0], u"home");
  EXPECT_EQ(names[1], u"home");
  const int start = RunWidth(u"go ");
  EXPECT_EQ(links[0].left, start);
  EXPECT_EQ(links[0].top, 0);
  EXPECT_EQ(links[0].bottom, LineHeight());
  EXPECT_EQ(links[1].left, 0);
  EXPECT_EQ(links[1].top, LineHeight());
  EXPECT_EQ(links[1].bottom, 2 * LineHeight());
  EXPECT_GT(links[1].right, links[1].left);
  // The link text is in the link colour, underlined: blue ink inside the first rectangle.
  int blue = 0;
  for (int y = links[0].top; y < links[0].bottom; ++y) {
    for (int x = links[0].left; x < links[0].right; ++x) {
      const uint32_t p = s.at(x, y);
      blue += (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40;
    }
  }
  EXPECT_GT(blue, 10);

  // With the mouse over the link's previous rectangle the link takes the hover colour.
  host_->mouse = platform::POINT{links[1].left + 1, links[1].top + 1};
  Surface hot(width, 100, kWhite);
  count = 4;
  Draw(hot, RECT{0, 0, width, 100}, text, platform::kDtWordBreak, links, names, &count);
  int hover = 0;
  for (int y = links[0].top; y < links[0].bottom; ++y) {
    for (int x = links[0].left; x < links[0].right; ++x) hover += hot.at(x, y) == host_->linkHoverColor;
  }
  EXPECT_GT(hover, 5);

  // The capacity limits what is recorded.
  count = 1;
  Draw(hot, RECT{0, 0, width, 100}, text, platform::kDtWordBreak, links, names, &count);
  EXPECT_EQ(count, 1);
}

TEST_F(MarkupText, ColoursFontsAndSelection) {
  Surface s(200, 40, kWhite);
  Draw(s, RECT{0, 0, 200, 40}, u"<c #ff0000>MM</c>MM");
  const int mm = RunWidth(u"MM");
  int red = 0;
  int black = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t p = s.at(x, y);
      const bool reddish = ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
      const bool dark = ((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
      red += reddish && x < mm;
      black += dark && x >= mm;
      EXPECT_FALSE(reddish && x >= mm);
    }
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(black, 10);
  // A colour below 0x1000000 is opaque: "#00ff0000" is red too.
  Surface opaque(100, 40, kWhite);
  Draw(opaque, RECT{0, 0, 100, 40}, u"<c #00ff0000>MM</c>");
  Surface same(100, 40, kWhite);
  Draw(same, RECT{0, 0, 100, 40}, u"<c ff0000>MM</c>");
  EXPECT_TRUE(SameColumns(opaque, 0, same, 0, 100));
  EXPECT_FALSE(SameColumns(opaque, 0, s, 0, 100));
  // A font tag takes the window's font with that id; the line grows to it.
  const RECT big = Measure(u"a<f sans24>b</f>c", RECT{0, 0, 500, 100});
  const platform::TEXTMETRICW& tm24 = skin_->GetFont(u"sans24")->metrics;
  EXPECT_EQ(platform::Height(big), tm24.tmHeight + tm24.tmExternalLeading);
  EXPECT_EQ(platform::Width(big), RunWidth(u"a") + RunWidth(u"b", u"sans24") + RunWidth(u"c"));
  // Selected text has the selection colour behind it.
  Surface sel(100, 40, kWhite);
  Draw(sel, RECT{0, 0, 100, 40}, u"<s>ab</s>cd");
  EXPECT_EQ(sel.at(1, LineHeight() - 2), host_->selectedColor);
  EXPECT_EQ(sel.at(RunWidth(u"abc"), LineHeight() - 2), kWhite);
}

TEST_F(MarkupText, PenMovesParagraphsAndLineHeights) {
  const RECT wide{0, 0, 500, 200};
  EXPECT_EQ(platform::Width(Measure(u"a<x 17>b", wide)), RunWidth(u"a") + 17 + RunWidth(u"b"));
  EXPECT_EQ(platform::Height(Measure(u"ab<y 40>", wide)), 40);
  // A paragraph breaks the line when not at its start; its lines are that much higher.
  EXPECT_EQ(platform::Height(Measure(u"a<p 10>b</p>c", wide)), LineHeight() + (10 + LineHeight()) + LineHeight());
  EXPECT_EQ(platform::Height(Measure(u"<p 6>ab</p>", wide)), 6 + LineHeight());
  // A break at the very end leaves no empty line behind.
  EXPECT_EQ(platform::Height(Measure(u"ab\n", wide)), LineHeight());
  EXPECT_EQ(platform::Height(Measure(u"ab<n>", wide)), LineHeight());
}

TEST_F(MarkupText, InlineImageFrames) {
  // frames.png: 2 x 8, column 0 red, column 1 blue; two frames of one column each.
  Surface s(20, 40, kWhite);
  Draw(s, RECT{0, 0, 20, 40}, u"<i IDB_Frames 2 1>a");
  EXPECT_EQ(s.at(0, 5), 0xFF0000FFu);
  EXPECT_EQ(s.InkBox(kWhite).left, 0);
  EXPECT_EQ(s.InkBox(kWhite).top, (LineHeight() - 8) / 2);  // lower than the line: centred in it
  const RECT extent = Measure(u"<i IDB_Frames 2 1>a", RECT{0, 0, 100, 100});
  EXPECT_EQ(platform::Width(extent), 1 + RunWidth(u"a"));
  // The description form, a frame index out of range (frame 0) and no frame count (the whole strip).
  Surface d(20, 40, kWhite);
  Draw(d, RECT{0, 0, 20, 40}, u"<i file='IDB_Frames' dest='9,9,9,9' 2 7>");
  EXPECT_EQ(platform::Width(Measure(u"<i file='IDB_Frames' 2 7>", RECT{0, 0, 100, 100})), 1);
  EXPECT_NE(d.InkBox(kWhite).right, 0);
  EXPECT_EQ(d.at(0, d.InkBox(kWhite).top), 0xFFFF0000u);
  EXPECT_EQ(platform::Width(Measure(u"<i IDB_Frames>", RECT{0, 0, 100, 100})), 2);
  // A line lower than the image grows to it; a missing image is skipped.
  EXPECT_EQ(platform::Height(Measure(u"<y 4><i IDB_Frames>", RECT{0, 0, 100, 100})), 8);
  EXPECT_EQ(platform::Width(Measure(u"<i IDB_None>a", RECT{0, 0, 100, 100})), RunWidth(u"a"));
}

TEST_F(MarkupText, EllipsisEndsTheLine) {
  const std::u16string text = u"abcdefghijklmnopqrstuvwxyz";
  const int width = RunWidth(u"abcdefghij");
  const RECT cut = Measure(text, RECT{0, 0, width, 100}, platform::kDtSingleLine | platform::kDtEndEllipsis);
  // The longest prefix that fits loses two more characters, and the dots follow.
  size_t fit = 0;
  while (fit < text.size() && RunWidth(text.substr(0, fit + 1)) <= width) ++fit;
  ASSERT_GT(fit, 2u);
  EXPECT_EQ(platform::Width(cut), std::min(width, RunWidth(text.substr(0, fit - 2)) + RunWidth(u"...")));
  Surface s(width, 30, kWhite);
  Draw(s, RECT{0, 0, width, 30}, text, platform::kDtSingleLine | platform::kDtEndEllipsis);
  // The three dots are at the end of what is drawn.
  const RECT ink = s.InkBox(kWhite);
  int dots = 0;
  for (int x = ink.right - RunWidth(u"..."); x < ink.right; ++x) {
    for (int y = 0; y < 30; ++y) dots += s.at(x, y) != kWhite;
  }
  EXPECT_GT(dots, 2);
  EXPECT_LT(dots, 40);
}

TEST_F(MarkupText, AlignmentInTheRectangle) {
  Surface s(200, 60, kWhite);
  Draw(s, RECT{0, 0, 200, 60}, u"ab<b>cd</b>", platform::kDtSingleLine | platform::kDtCenter | platform::kDtVCenter);
  const RECT ink = s.InkBox(kWhite);
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
  Surface right(200, 60, kWhite);
  Draw(right, RECT{0, 0, 200, 60}, u"ab", platform::kDtSingleLine | platform::kDtRight | platform::kDtBottom);
  EXPECT_GT(right.InkBox(kWhite).right, 196);
  EXPECT_GT(right.InkBox(kWhite).bottom, 50);
  // Wrapped text is centred by the height it wraps to.
  const std::u16string text = u"one two three four five six";
  const int width = RunWidth(u"three four");
  Surface block(width, 200, kWhite);
  Draw(block, RECT{0, 0, width, 200}, text, platform::kDtWordBreak | platform::kDtVCenter);
  const RECT b = block.InkBox(kWhite);
  EXPECT_NEAR(b.top, 200 - b.bottom, LineHeight() / 2 + 2);
}

TEST_F(MarkupText, DrawingStaysInsideTheRectangleAndStopsBelowIt) {
  Surface s(100, 100, kWhite);
  RECT rc{10, 10, 60, 30};
  Draw(s, rc, u"one two three four five six seven eight", platform::kDtWordBreak);
  const RECT ink = s.InkBox(kWhite);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.right, 60);
  EXPECT_LE(ink.bottom, 30);
  // The clip of the device is given back.
  platform::FillPixels(s.dc(), RECT{0, 0, 100, 100}, kBlack);
  EXPECT_EQ(s.CountNot(kBlack), 0);
}

TEST_F(MarkupText, NothingForEmptyInput) {
  Surface s(50, 20, kWhite);
  int count = 3;
  RECT links[3];
  RECT rc{0, 0, 50, 20};
  CUIRender::PaintMarkupText(s.dc(), host_.get(), rc, u"", kBlack, links, nullptr, &count, u"", 0, 0, 0);
  EXPECT_EQ(count, 0);
  RECT empty{0, 0, 0, 20};
  CUIRender::PaintMarkupText(s.dc(), host_.get(), empty, u"x", kBlack, nullptr, nullptr, nullptr, u"", 0, 0, 0);
  CUIRender::PaintMarkupText(s.dc(), nullptr, rc, u"x", kBlack, nullptr, nullptr, nullptr, u"", 0, 0, 0);
  EXPECT_EQ(s.CountNot(kWhite), 0);
}

TEST_F(MarkupText, ChineseWrapsBetweenAnyCharacters) {
  const std::u16string text = u"更新维斯克浏览器更新维斯克浏览器";
  RECT rc{0, 0, 100, 400};
  Surface s(1, 1, kWhite);
  CUIRender::PaintMarkupText(s.dc(), host_.get(), rc, text, kBlack, nullptr, nullptr, nullptr, u"cjk14",
                             platform::kDtWordBreak | platform::kDtCalcRect, 0, 0);
  EXPECT_LE(platform::Width(rc), 100);
  EXPECT_GT(platform::Width(rc), 80);  // lines filled up to the edge: every character may end a line
  const platform::TEXTMETRICW& tm = skin_->GetFont(u"cjk14")->metrics;
  EXPECT_EQ(platform::Height(rc), 3 * (tm.tmHeight + tm.tmExternalLeading));
}

}  // namespace
