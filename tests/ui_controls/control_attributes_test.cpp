// The attribute vocabulary of the control base: keyword lists, setters' rules, styles and inline lists.
#include <gtest/gtest.h>

#include <memory>

#include "platform/device_context.h"
#include "platform/strings.h"
#include "tests/ui_controls/harness.h"
#include "ui/controls/progress.h"
#include "ui/core/control.h"
#include "ui/core/label.h"

namespace {

using namespace norui;
using platform::RECT;

// Keywords are separated by commas or blanks and edit the style the control already has, which
// starts as 0x24, centred vertically on a single line.
TEST(ControlAttributes, TextStyleKeywordsApplyToTheCurrentStyle) {
  struct Case {
    const char16_t* value;
    uint32_t expected;
  };
  // In the first row top drops the vertical centring, and wordbreak swaps the single-line flag for
  // word break plus edit control, which leaves 0x2010. Horizontal keywords replace one another, so
  // "center,right" ends as right. Turning wordbreak off again restores the single line. An unknown
  // word is skipped.
  const Case cases[] = {
      {u"left,top,wordbreak:true", 0x2010},
      {u"center vcenter", platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine},
      {u"right", platform::kDtRight | platform::kDtVCenter | platform::kDtSingleLine},
      {u"center,right", platform::kDtRight | platform::kDtVCenter | platform::kDtSingleLine},
      {u"bottom", platform::kDtBottom | platform::kDtSingleLine},
      {u"wordbreak:true,wordbreak:false", platform::kDtVCenter | platform::kDtSingleLine},
      {u"endellipsis:true noprefix:true", 0x24 | platform::kDtEndEllipsis | platform::kDtNoPrefix},
      {u"endellipsis:false,unknown,LEFT", 0x24},
  };
  for (const Case& c : cases) {
    // A new control for each row, so every list starts from the default style.
    CUIControl control;
    control.SetAttribute(u"textstyle", c.value);
    EXPECT_EQ(control.GetTextStyle(), c.expected) << platform::Utf16ToUtf8(c.value);
  }
  // A second list goes on from what the first left.
  CUIControl control;
  // The attribute name is matched without regard to case, or this call would leave no word break
  // for the second list to build on.
  control.SetAttribute(u"TextStyle", u"wordbreak:true");
  control.SetAttribute(u"textstyle", u"endellipsis:true");
  // The value is 0x24 less the single-line flag, plus the three flags set since. Subtracting is
  // sound because that flag is part of 0x24.
  EXPECT_EQ(control.GetTextStyle(), 0x24u - platform::kDtSingleLine + platform::kDtWordBreak + platform::kDtEditControl +
                                        platform::kDtEndEllipsis);
}

// The horizontal and vertical keywords work on separate flags, and the starting value is 0.
TEST(ControlAttributes, FloatAlignKeywords) {
  struct Case {
    const char16_t* value;
    uint32_t expected;
  };
  // "center" replaces "left", but "auto" stays beside it, and "vauto" likewise beside "top".
  // "null" clears all that came before it, so only vcenter is left in that row. An unknown word
  // changes nothing.
  const Case cases[] = {
      {u"right,bottom", kFloatAlignRight | kFloatAlignBottom},
      {u"left center", kFloatAlignCenter},
      {u"auto left", kFloatAlignStretch | kFloatAlignLeft},  // auto is not cleared by left
      {u"vauto,top", kFloatAlignVStretch | kFloatAlignTop},
      {u"right,null,vcenter", kFloatAlignVCenter},
      {u"sideways", 0},
  };
  for (const Case& c : cases) {
    CUIControl control;
    control.SetAttribute(u"floatalign", c.value);
    EXPECT_EQ(control.GetFloatAlign(), c.expected) << platform::Utf16ToUtf8(c.value);
  }
}

TEST(ControlAttributes, NumbersSizesAndTheirRules) {
  CUIControl control;
  // The four numbers are edges, not a size: width is 110 - 10 = 100 and height is 70 - 20 = 50.
  control.SetAttribute(u"pos", u"10, 20, 110, 70");
  EXPECT_EQ(control.GetFixedXY(), (platform::SIZE{10, 20}));
  EXPECT_EQ(control.GetFixedWidth(), 100);
  EXPECT_EQ(control.GetFixedHeight(), 50);
  // Giving a position does not make the control float; that takes the float attribute.
  EXPECT_FALSE(control.IsFloat());

  // Missing numbers count as 0, so the edges are 5, 0, 0, 0. The width would be -5 and is refused,
  // while the height of 0 - 0 is valid and replaces the 50.
  control.SetAttribute(u"pos", u"5");
  EXPECT_EQ(control.GetFixedXY(), (platform::SIZE{5, 0}));
  EXPECT_EQ(control.GetFixedWidth(), 100);  // 0 - 5 is negative: ignored
  EXPECT_EQ(control.GetFixedHeight(), 0);

  // A negative width is ignored and the earlier value stays, the same rule that applied to pos.
  control.SetAttribute(u"width", u"-3");
  EXPECT_EQ(control.GetFixedWidth(), 100);
  // Leading blanks and a plus sign are accepted, and reading stops at the first character that is
  // not a digit.
  control.SetAttribute(u"height", u"  +7px");
  EXPECT_EQ(control.GetFixedHeight(), 7);
  // A negative minimum leaves the limit at 0. The maximum is 9999 until it is set.
  control.SetAttribute(u"minwidth", u"-1");
  EXPECT_EQ(control.GetMinWidth(), 0);
  EXPECT_EQ(control.GetMaxWidth(), 9999);
  control.SetAttribute(u"maxheight", u"40");
  EXPECT_EQ(control.GetMaxHeight(), 40);
  control.SetAttribute(u"margin", u"1,2,3,4");
  EXPECT_EQ(control.GetMargin(), (RECT{1, 2, 3, 4}));
  control.SetAttribute(u"borderround", u"6,8");
  EXPECT_EQ(control.GetBorderRound(), (platform::SIZE{6, 8}));
  control.SetAttribute(u"bordersize", u"2");
  EXPECT_EQ(control.GetBorderSize(), 2);
  // Text without digits gives 0 rather than an error.
  control.SetAttribute(u"glowsize", u"abc");
  EXPECT_EQ(control.GetGlowSize(), 0);
}

// The colour attributes do not all read their text alike, so layouts that work for one may fail
// for another.
TEST(ControlAttributes, ColoursOfBothForms) {
  CUIControl control;
  // bkcolor skips blanks in front of the #.
  control.SetAttribute(u"bkcolor", u"  #FF102030");
  EXPECT_EQ(control.GetBkColor(), 0xFF102030u);
  // The same text gives 0 here: textcolor does not find the # behind the blanks.
  control.SetAttribute(u"textcolor", u"  #FF102030");
  EXPECT_EQ(control.GetTextColor(), 0u);
  control.SetAttribute(u"bkcolor", u"#ff000001");
  // bkcolor and bkcolor1 end up in the same value, so the later of the two wins.
  control.SetAttribute(u"bkcolor1", u"#ff000002");
  EXPECT_EQ(control.GetBkColor(), 0xFF000002u);
  // Zero is stored like any other value, so an earlier colour can be taken away again.
  control.SetAttribute(u"bkcolor", u"#00000000");
  EXPECT_EQ(control.GetBkColor(), 0u);
  // Without a # a blank before the digits does no harm.
  control.SetAttribute(u"forecolor", u" fff7f7f7");
  EXPECT_EQ(control.GetForeColor(), 0xFFF7F7F7u);
  control.SetAttribute(u"bordercolor", u"#ff5e5e5e");
  EXPECT_EQ(control.GetBorderColor(), 0xFF5E5E5Eu);
  control.SetAttribute(u"focusbordercolor", u"ff00ff00");
  EXPECT_EQ(control.GetFocusBorderColor(), 0xFF00FF00u);
  control.SetAttribute(u"disabledtextcolor", u"#ffa0a0a0");
  EXPECT_EQ(control.GetDisabledTextColor(), 0xFFA0A0A0u);
}

TEST(ControlAttributes, TextsFlagsCursorsAndShortcuts) {
  CUIControl control;
  // The braces belong to the escape: each group of brace, backslash, letter and brace becomes one
  // control character.
  control.SetAttribute(u"text", u"a{\\n}b{\\t}c{\\r}");
  EXPECT_EQ(control.GetText(), u"a\nb\tc\r");
  control.SetAttribute(u"cursor", u"hand");
  EXPECT_EQ(control.GetCursor(), 32649);
  // An unknown cursor name keeps the one set before, so the hand stays.
  control.SetAttribute(u"cursor", u"pointer");
  EXPECT_EQ(control.GetCursor(), 32649);
  // Cursor names are matched without regard to case.
  control.SetAttribute(u"cursor", u"SIZEWE");
  EXPECT_EQ(control.GetCursor(), 32644);
  // Only the first character of the value is used as the shortcut.
  control.SetAttribute(u"shortcut", u"xyz");
  EXPECT_EQ(control.GetShortcut(), u'x');
  control.SetAttribute(u"visible", u"false");
  EXPECT_FALSE(control.IsVisible());
  control.SetAttribute(u"visible", u"1");  // only "true" is true
  EXPECT_FALSE(control.IsVisible());
  // Any word other than "true" switches a flag off, even one that was on by default. "True" below
  // shows that case does not matter.
  control.SetAttribute(u"enabled", u"no");
  EXPECT_FALSE(control.IsEnabled());
  control.SetAttribute(u"enabled", u"True");
  EXPECT_TRUE(control.IsEnabled());
  control.SetAttribute(u"mouse", u"false");
  EXPECT_FALSE(control.IsMouseEnabled());
  control.SetAttribute(u"float", u"true");
  EXPECT_TRUE(control.IsFloat());
  control.SetAttribute(u"menu", u"true");
  EXPECT_TRUE(control.IsContextMenuUsed());
  control.SetAttribute(u"name", u"Main");
  control.SetAttribute(u"id", u"7");
  control.SetAttribute(u"tooltip", u"tip");
  control.SetAttribute(u"userdata", u"data");
  control.SetAttribute(u"font", u"font14");
  // An attribute the control does not know is passed over without touching the values set around
  // it.
  control.SetAttribute(u"unknown", u"ignored");
  EXPECT_EQ(control.GetName(), u"Main");
  EXPECT_EQ(control.GetID(), u"7");
  EXPECT_EQ(control.GetToolTip(), u"tip");
  EXPECT_EQ(control.GetUserData(), u"data");
  EXPECT_EQ(control.GetFont(), u"font14");
}

// The list is a strict run of name="value" pairs with one space between them. Reading ends at the
// first departure, and pairs applied before that point are not undone.
TEST(ControlAttributes, InlineListsStopAtTheFirstError) {
  struct Case {
    const char16_t* list;
    int width;
    int height;
  };
  const Case cases[] = {
      {u"width=\"10\" height=\"20\"", 10, 20},
      {u"width=\"10\"  height=\"20\"", 10, 0},   // two spaces: the next name starts with a blank
      {u"width=\"10\",height=\"20\"", 10, 0},    // anything but one space ends the list
      {u"width = \"10\"", 0, 0},                 // "=" must be followed by the quote
      {u"width=\"10\" height", 10, 0},           // no "=": stops, keeping what was applied
      {u"width=\"10\" height=\"20", 10, 0},      // no closing quote
      {u"width=\"10\" ", 10, 0},
  };
  for (const Case& c : cases) {
    CUIControl control;
    control.ApplyAttributeList(c.list);
    EXPECT_EQ(control.GetFixedWidth(), c.width) << platform::Utf16ToUtf8(c.list);
    // A height of 0 means the second pair was never applied. In the row with two spaces the name
    // is read as " height", which matches no attribute.
    EXPECT_EQ(control.GetFixedHeight(), c.height) << platform::Utf16ToUtf8(c.list);
  }
}

// A skin made of styles that refer to each other: Derived pulls in Base, Loop names itself in
// another case, and PingA and PingB name each other. The order of entries inside a style matters
// to the expected sizes.
class ControlStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::UseFolderSkin({{"resources.xml",
                             "<Resources><Styles>"
                             "<Style id=\"IDS_Base\" width=\"30\" height=\"5\" />"
                             "<Style id=\"IDS_Derived\" height=\"9\" style=\"IDS_Base\" />"
                             "<Style id=\"IDS_Loop\" width=\"11\" style=\"ids_loop\" />"
                             "<Style id=\"IDS_PingA\" width=\"12\" style=\"IDS_PingB\" />"
                             "<Style id=\"IDS_PingB\" height=\"13\" style=\"IDS_PingA\" />"
                             "</Styles></Resources>"}});
  }
};

TEST_F(ControlStyles, AStyleAppliesItsEntriesInOrderWithNestedStylesAtTheirPlace) {
  ctltest::TestWindow window;
  CUIControl control;
  // Gives the control a manager without adding it to the window's tree, so it remains a local
  // object of the test.
  control.SetManager(&window.manager(), nullptr, false);
  // Style ids are found without regard to case; the skin declares this one as IDS_Derived.
  control.SetAttribute(u"style", u"ids_derived");
  // Height 9 first, then the style entry applies IDS_Base at its place, so its height 5 wins.
  EXPECT_EQ(control.GetFixedWidth(), 30);
  EXPECT_EQ(control.GetFixedHeight(), 5);
  // Undoes the SetManager call above, so the control has no link to the window when it is
  // destroyed at the end of the test.
  control.SetManager(nullptr, nullptr, false);

  CUIControl detached;
  // Text that is a style id instead of a list of pairs applies that style, and this works for a
  // control without a manager too.
  detached.ApplyAttributeList(u"IDS_Derived");
  EXPECT_EQ(detached.GetFixedWidth(), 30);
  EXPECT_EQ(detached.GetFixedHeight(), 5);
}

// A style that is already being applied is not entered again. Without that rule either kind of
// cycle would recurse until the stack ran out.
TEST_F(ControlStyles, AStyleThatNamesItselfIsAppliedOnce) {
  ctltest::TestWindow window;
  CUIControl control;
  control.SetManager(&window.manager(), nullptr, false);
  // Width 11 is set, then the style entry leads back to the same id. The entry is written in lower
  // case, so the guard has to compare without case as well.
  control.ApplyAttributeList(u"IDS_Loop");
  EXPECT_EQ(control.GetFixedWidth(), 11);
  // PingA sets width 12 and enters PingB, which sets height 13 and points back to PingA. The chain
  // ends there with both values in place, and 12 replaces the 11 left by the loop.
  control.ApplyAttributeList(u"IDS_PingA");
  EXPECT_EQ(control.GetFixedWidth(), 12);
  EXPECT_EQ(control.GetFixedHeight(), 13);
  control.SetManager(nullptr, nullptr, false);
}

// These values come from the skin the program ships, so a change to that style there has to be
// matched here.
TEST(ControlAttributes, ShippedStylesSetTheirAttributes) {
  ctltest::UseShippedSkin();
  CUILabel label;
  label.ApplyAttributeList(u"IDS_CLOSE_BUTTON");
  EXPECT_EQ(label.GetFixedWidth(), 18);
  EXPECT_EQ(label.GetFixedHeight(), 13);
  EXPECT_EQ(label.GetToolTip(), u"关闭");
}

TEST(LabelAttributes, IconAttributesAndTheIconRectangle) {
  CUILabel label;
  label.SetPos(RECT{100, 50, 200, 90});
  EXPECT_EQ(label.GetIconRect(), (RECT{100, 50, 200, 90}));  // no size: the whole label
  label.SetAttribute(u"iconsize", u"16,16");
  label.SetAttribute(u"iconmargin", u"0,0,4,4");
  label.SetAttribute(u"iconalign", u"right,bottom");
  // Right and bottom measure from the far edges less the margin: x = 200 - 4 - 16 = 180 and y = 90
  // - 4 - 16 = 70.
  EXPECT_EQ(label.GetIconRect(), (RECT{180, 70, 196, 86}));
  label.SetAttribute(u"iconalign", u"center top");
  // A new iconalign list replaces the old one instead of adding to it: right and bottom are gone,
  // and top leaves no flag of its own.
  EXPECT_EQ(label.GetIconAlign(), kIconAlignCenter);
  EXPECT_EQ(label.GetIconRect(), (RECT{140, 50, 156, 66}));  // x = 100 + (200 - 4 - 16 - 100) / 2
  label.SetAttribute(u"iconalign", u"left,vcenter");
  label.SetAttribute(u"iconmargin", u"3,2,0,0");
  // The left margin moves x to 100 + 3 = 103. The top margin is taken off before centring, so 52 +
  // 22 / 2 gives y = 63.
  EXPECT_EQ(label.GetIconRect(), (RECT{103, 63, 119, 79}));  // y = 52 + (90 - 16 - 52) / 2
  label.SetAttribute(u"iconimage", u"IDB_Icon");
  label.SetAttribute(u"disablediconimage", u"file='x'");
  // Both forms, a resource id and an inline file description, are stored as written; setting them
  // loads nothing that this test needs to provide.
  EXPECT_EQ(label.GetIconImage(), u"IDB_Icon");
  EXPECT_EQ(label.GetDisabledIconImage(), u"file='x'");
  label.SetAttribute(u"textshadow", u"TRUE");
  label.SetAttribute(u"textshadowcolor", u"#80000000");
  label.SetAttribute(u"textshadowoffset", u"0,0,0,1");
  EXPECT_TRUE(label.IsTextShadow());
  EXPECT_EQ(label.GetTextShadowColor(), 0x80000000u);
  EXPECT_EQ(label.GetTextShadowOffset(), (RECT{0, 0, 0, 1}));
  label.SetAttribute(u"width", u"33");  // handed down to the control base
  EXPECT_EQ(label.GetFixedWidth(), 33);
  EXPECT_EQ(label.GetClass(), u"UILabel");
  // Interface names are matched without regard to case and reach down to the base class, while a
  // name outside that chain gives nullptr.
  EXPECT_EQ(label.GetInterface(u"label"), &label);
  EXPECT_EQ(label.GetInterface(u"Control"), &label);
  EXPECT_EQ(label.GetInterface(u"Container"), nullptr);
}

TEST(ProgressAttributes, RangeValueAndDefaults) {
  CUIProgress bar;
  // Unlike the plain control, a progress bar starts centred horizontally and without the vertical
  // centring flag.
  EXPECT_EQ(bar.GetTextStyle(), platform::kDtSingleLine | platform::kDtCenter);
  EXPECT_TRUE(bar.IsHorizontal());
  EXPECT_TRUE(bar.IsStretchForeImage());
  EXPECT_EQ(bar.GetMaxValue(), 100);
  // Neither setter compares its value with the other, so a range of no width, from 50 to 50, is
  // kept and read back unchanged.
  bar.SetAttribute(u"min", u"50");
  bar.SetAttribute(u"max", u"50");
  bar.SetAttribute(u"value", u"150");  // stored as given; repaired when painted
  bar.SetAttribute(u"hor", u"false");
  bar.SetAttribute(u"isstretchfore", u"false");
  bar.SetAttribute(u"textcolor", u"#ff010203");
  EXPECT_EQ(bar.GetMinValue(), 50);
  EXPECT_EQ(bar.GetMaxValue(), 50);
  EXPECT_EQ(bar.GetValue(), 150);
  EXPECT_FALSE(bar.IsHorizontal());
  EXPECT_FALSE(bar.IsStretchForeImage());
  // Attributes the bar does not define itself still reach its base classes, which is how textcolor
  // works here.
  EXPECT_EQ(bar.GetTextColor(), 0xFF010203u);
  EXPECT_EQ(bar.GetClass(), u"UIProgress");
  EXPECT_EQ(bar.GetInterface(u"PROGRESS"), &bar);
  // A bar also answers as a label, so code written for labels can work with it.
  EXPECT_EQ(bar.GetInterface(u"Label"), &bar);
}

// A clone takes over what describes the control and drops what ties it to one place: tag, handlers
// and window.
TEST(ControlClone, CopiesAttributesButNotTheWindowTagOrDelegates) {
  CUIProgress bar;
  bar.SetAttribute(u"name", u"bar");
  bar.SetAttribute(u"bkimage", u"IDB_PROGRESS_BG");
  bar.SetAttribute(u"value", u"42");
  bar.SetAttribute(u"margin", u"1,2,3,4");
  bar.SetTag(99);
  // The handler exists just so that the clone's empty OnSize proves something.
  bar.OnSize += MakeDelegate([](void*) { return true; });
  std::unique_ptr<CUIControl> copy(bar.Clone());
  // Clone returns the base type. Asking for Progress also checks that the copy is a real progress
  // bar and not a sliced base control.
  auto* clone = static_cast<CUIProgress*>(copy->GetInterface(u"Progress"));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetName(), u"bar");
  EXPECT_EQ(clone->GetBkImage(), u"IDB_PROGRESS_BG");
  EXPECT_EQ(clone->GetValue(), 42);
  EXPECT_EQ(clone->GetMargin(), (RECT{1, 2, 3, 4}));
  // The tag goes back to 0 instead of 99, so two controls do not end up with the same caller's
  // data.
  EXPECT_EQ(clone->GetTag(), 0u);
  EXPECT_TRUE(clone->OnSize.IsEmpty());
  EXPECT_EQ(clone->GetManager(), nullptr);
}

}  // namespace
