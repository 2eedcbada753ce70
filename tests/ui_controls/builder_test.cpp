// The layout builder: class table, factories and callback, Default and Include, styles and the
// order in which attributes apply, children under controls that hold none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/label.h"

namespace {

using namespace norui;

// Callback that logs every class name the builder hands it, in order, and supplies a control for
// one of them. The name is compared exactly, so "special" in lower case would be refused, unlike
// the names in the builder's own table.
class NamesAsked : public IUIBuilderCallback {
 public:
  // Returning nullptr refuses the class: the element then yields no control and its children are
  // skipped too.
  CUIControl* CreateControl(std::u16string_view className) override {
    asked.emplace_back(className);
    return className == u"Special" ? new CUILabel() : nullptr;
  }
  std::vector<std::u16string> asked;
};

// Lists the names of the direct children in order. A control without a container interface gives
// an empty list, because the loop tests the pointer before it asks for a count.
std::vector<std::u16string> ChildNames(CUIControl* control) {
  std::vector<std::u16string> names;
  IUIContainer* container = AsContainer(control);
  for (int i = 0; container != nullptr && i < container->GetCount(); ++i) names.push_back(container->GetItemAt(i)->GetName());
  return names;
}

// Each test gets a new fixture object, so the skin is set up again and window_ starts without a
// root.
class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The style with the id "Label" is named after a class, so it reaches every label these tests
    // build: 5 by 6 with the text "from class", unless a later style or attribute replaces it.
    // IDS_Small has to be asked for by name.
    ctltest::UseFolderSkin({
        {"resources.xml",
         "<Resources><Xmls><Xml id=\"IDX_ITEM\" path=\"xmls/item.xml\"/><Xml id=\"IDX_TWO\" path=\"xmls/two.xml\"/></Xmls>"
         "<Styles><Style id=\"Label\" width=\"5\" height=\"6\" text=\"from class\"/>"
         "<Style id=\"IDS_Small\" width=\"18\" height=\"13\"/></Styles></Resources>"},
        {"xmls/item.xml", "<Window><Label name=\"item\" text=\"copy\"/></Window>"},
        {"xmls/two.xml", "<Window name=\"first\"><Label name=\"a\"/></Window><Window name=\"Second\"><Label name=\"b\"/></Window>"},
    });
  }

  // Builds into a window whose root becomes the result.
  CUIControl* Build(const std::u16string& markup, IUIBuilderCallback* callback = nullptr) {
    CUIBuilder builder;
    // The manager is passed in so that attributes of the Window element can reach it while the
    // markup is read. The root is attached afterwards, once the whole tree stands.
    CUIControl* root = builder.Create(markup, {}, callback, &window_.manager());
    window_.manager().AttachDialog(root);
    return root;
  }

  // Lives as long as the test body, so the raw pointers that Build and FindControl return can be
  // used without being deleted there.
  ctltest::TestWindow window_;
};

// Ten elements sit under the root. Seven are in the class table whatever their case, three go to
// the callback, and one of those three comes back as a control, which leaves eight children.
TEST_F(Builder, ClassNamesMatchWithoutCaseAndUnknownOnesGoToTheCallback) {
  NamesAsked callback;
  CUIControl* root = Build(
      u"<Window><verticallayout name=\"root\"><LABEL name=\"l\"/><calendar name=\"c\"/><Special name=\"s\"/>"
      u"<Unknown name=\"u\"><Label name=\"lost\"/></Unknown><progress name=\"p\"/><tablayout name=\"t\"/>"
      u"<TILELAYOUT name=\"tl\"/><Container name=\"k\"/><horizontallayout name=\"h\"/><control name=\"x\"/>"
      u"</verticallayout></Window>",
      &callback);
  ASSERT_NE(root, nullptr);
  // The markup says verticallayout, yet the class name reported is the one of the general
  // container.
  EXPECT_EQ(root->GetClass(), u"UIContainer");
  // "c" and "u" are absent because the callback returned nullptr for them. The siblings that
  // follow are still built and close up in document order.
  EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"l", u"s", u"p", u"t", u"tl", u"k", u"h", u"x"}));
  // The callback sees the spelling used in the markup, and names found in the table are not passed
  // to it.
  EXPECT_EQ(callback.asked, (std::vector<std::u16string>{u"calendar", u"Special", u"Unknown"}));
  EXPECT_EQ(window_.manager().FindControl(u"lost"), nullptr);  // skipped with its element
  EXPECT_EQ(window_.manager().FindControl(u"t")->GetClass(), u"UITabLayout");
  EXPECT_EQ(window_.manager().FindControl(u"p")->GetClass(), u"UIProgress");
  EXPECT_EQ(window_.manager().FindControl(u"x")->GetClass(), u"UIControl");
  // The callback's label had its name attribute applied like a control from the table, or this
  // lookup would not find it.
  EXPECT_EQ(window_.manager().FindControl(u"s")->GetClass(), u"UILabel");
}

// Covers both places for a Default: directly under Window, where it must not be taken for the
// root, and inside a layout, where neither it nor its label may become a child.
TEST_F(Builder, DefaultElementsProduceNothing) {
  CUIControl* root = Build(
      u"<Window><Default name=\"d\"/><VerticalLayout name=\"root\"><Default><Label name=\"inside\"/></Default>"
      u"<Label name=\"kept\"/></VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), u"root");
  EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"kept"}));
  EXPECT_EQ(window_.manager().FindControl(u"inside"), nullptr);
}

// A label cannot hold children, so "first" and "second" are both dropped. Building goes on one
// level up: "after" belongs to the layout and is kept.
TEST_F(Builder, ChildrenUnderALabelAreDroppedWithTheirLaterSiblings) {
  CUIControl* root = Build(
      u"<Window><HorizontalLayout name=\"root\"><Label name=\"label\"><Label name=\"first\"/><Label name=\"second\"/>"
      u"</Label><Label name=\"after\"/></HorizontalLayout></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"label", u"after"}));
  EXPECT_EQ(window_.manager().FindControl(u"first"), nullptr);
  EXPECT_EQ(window_.manager().FindControl(u"second"), nullptr);
}

// The fifth argument is the parent. With nowhere to put the controls the result is nullptr, not
// the first label, and the stack label stays the test's own.
TEST_F(Builder, AParentWithoutContainerGetsNothing) {
  CUILabel label;
  CUIBuilder builder;
  EXPECT_EQ(builder.Create(u"<Window><Label/><Label/></Window>", {}, nullptr, nullptr, &label), nullptr);
}

TEST_F(Builder, WithoutAParentOnlyTheFirstTopLevelControlIsReturned) {
  CUIBuilder builder;
  // With neither a parent nor a window to take the control, the caller owns the result and has to
  // delete it.
  std::unique_ptr<CUIControl> first(builder.Create(u"<Window><Label name=\"one\"/><Label name=\"two\"/></Window>"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), u"one");
}

// Of the five children, three come from count 3, one is the plain label and one comes from the
// last include. Count 0 and the include without a source add nothing and do not stop what follows.
// "second" finds the window named "Second", so case does not matter.
TEST_F(Builder, IncludeBuildsItsSourceCountTimes) {
  CUIControl* root = Build(
      u"<Window><VerticalLayout name=\"root\"><Include source=\"IDX_ITEM\" count=\"3\"/><Label name=\"end\"/>"
      u"<Include source=\"IDX_ITEM\" count=\"0\"/><Include count=\"2\"/>"
      u"<Include source=\"IDX_TWO\" window=\"second\"/></VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  IUIContainer* container = AsContainer(root);
  EXPECT_EQ(ChildNames(root), (std::vector<std::u16string>{u"item", u"item", u"item", u"end", u"b"}));
  // The text attribute in the included file replaces the "from class" text that the class style
  // gives to labels.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(container->GetItemAt(i)->GetText(), u"copy");
  // The last copy built is the one the name index holds.
  EXPECT_EQ(window_.manager().FindControl(u"item"), container->GetItemAt(2));
}

TEST_F(Builder, AWindowNameChoosesTheWindowElement) {
  CUIBuilder builder;
  // The last argument selects a Window element by name without regard to case, here the second one
  // of the file. IDX_TWO is resolved to its path through the Xmls table.
  std::unique_ptr<CUIControl> b(builder.Create(u"IDX_TWO", {}, nullptr, nullptr, nullptr, u"SECOND"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetName(), u"b");
  CUIBuilder other;
  // A name that matches no Window gives nullptr and does not fall back to the first one.
  EXPECT_EQ(other.Create(u"IDX_TWO", {}, nullptr, nullptr, nullptr, u"third"), nullptr);
  CUIBuilder missing;
  // An unknown id, markup with an unclosed element and an empty string all end in nullptr. Each
  // has its own builder, so no case depends on what another one loaded.
  EXPECT_EQ(missing.Create(u"IDX_NONE"), nullptr);
  CUIBuilder broken;
  EXPECT_EQ(broken.Create(u"<Window><Label></Window>"), nullptr);
  CUIBuilder empty;
  EXPECT_EQ(empty.Create(u""), nullptr);
}

// Three layers apply in turn: the class style, the style attribute, then the element's attributes
// from left to right. A later layer overwrites only the values it names.
TEST_F(Builder, TheClassStyleThenTheStyleAttributeThenTheAttributesInOrder) {
  CUIControl* root = Build(
      u"<Window><VerticalLayout><Label name=\"plain\"/><Label name=\"styled\" width=\"20\" style=\"IDS_Small\"/>"
      u"<Label name=\"own\" text=\"mine\" style=\"IDS_Small\"/></VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  CUIControl* plain = window_.manager().FindControl(u"plain");
  EXPECT_EQ(plain->GetFixedSize(), (platform::SIZE{5, 6}));  // the style named after the class
  EXPECT_EQ(plain->GetText(), u"from class");
  // Width goes 5 from the class style, 18 from IDS_Small, 20 from the attribute, and back to 18
  // when the style attribute is reached in its turn.
  CUIControl* styled = window_.manager().FindControl(u"styled");
  // The style attribute applies before the element's attributes and again at its place.
  EXPECT_EQ(styled->GetFixedSize(), (platform::SIZE{18, 13}));
  CUIControl* own = window_.manager().FindControl(u"own");
  // IDS_Small has no text entry, so the second pass of the style leaves "mine" alone.
  EXPECT_EQ(own->GetText(), u"mine");
  EXPECT_EQ(own->GetFixedSize(), (platform::SIZE{18, 13}));
}

TEST_F(Builder, TheOwnWidthAfterTheStyleWins) {
  CUIControl* root = Build(u"<Window><VerticalLayout><Label name=\"l\" style=\"IDS_Small\" width=\"20\"/></VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  // Here the width comes after the style: 18 by 13 first, then 20 replaces the width while the
  // height keeps the style's 13.
  EXPECT_EQ(window_.manager().FindControl(u"l")->GetFixedSize(), (platform::SIZE{20, 13}));
}

// The unknown attribute in the list is ignored and must not keep the others from applying, nor the
// root from being built.
TEST_F(Builder, WindowAttributesGoToThePaintManager) {
  CUIControl* root = Build(
      u"<Window size=\"320,200\" sizebox=\"4,4,4,4\" caption=\"0,30,0,0\" mininfo=\"100,50\" maxinfo=\"800,600\""
      u" roundcorner=\"5,5\" alpha=\"300\" gdiplus=\"TRUE\" maxtooltipwidth=\"150\" fontcolor=\"#ff112233\""
      u" disabledfontcolor=\"ff445566\" linkfontcolor=\"#ff0000aa\" linkhoverfontcolor=\"#ff0000bb\""
      u" selectedcolor=\"#ff0000cc\" unknown=\"x\"><Control/></Window>");
  ASSERT_NE(root, nullptr);
  CUIPaintManager& m = window_.manager();
  EXPECT_EQ(m.GetInitSize(), (platform::SIZE{320, 200}));
  EXPECT_EQ(m.GetClientSize(), (platform::SIZE{320, 200}));  // resized before the root existed
  EXPECT_EQ(m.GetSizeBox(), (platform::RECT{4, 4, 4, 4}));
  EXPECT_EQ(m.GetCaptionRect(), (platform::RECT{0, 30, 0, 0}));
  EXPECT_EQ(m.GetMinInfo(), (platform::SIZE{100, 50}));
  EXPECT_EQ(m.GetMaxInfo(), (platform::SIZE{800, 600}));
  EXPECT_EQ(m.GetRoundCorner(), (platform::SIZE{5, 5}));
  // 300 is above the range of an alpha value and is clamped to 255.
  EXPECT_EQ(m.GetTransparent(), 255);
  EXPECT_TRUE(m.IsUseGdiplusText());
  EXPECT_EQ(m.GetMaxTooltipWidth(), 150);
  // The leading # is optional: fontcolor is written with it and disabledfontcolor without it, and
  // both are read as alpha, red, green, blue.
  EXPECT_EQ(m.GetDefaultFontColor(), 0xFF112233u);
  EXPECT_EQ(m.GetDefaultDisabledColor(), 0xFF445566u);
  EXPECT_EQ(m.GetDefaultLinkFontColor(), 0xFF0000AAu);
  EXPECT_EQ(m.GetDefaultLinkHoverFontColor(), 0xFF0000BBu);
  EXPECT_EQ(m.GetDefaultSelectedBkColor(), 0xFF0000CCu);
}

}  // namespace
