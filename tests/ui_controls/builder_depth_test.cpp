// How deep a layout may nest, counted through the layouts it includes: up to the documented depth
// it builds; deeper it is a load error with a message that leaves nothing built, never a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/label.h"
#include "ui/resources/markup.h"

namespace {

using namespace norui;

std::string Repeat(const std::string& part, uint32_t times) {
  std::string text;
  for (uint32_t i = 0; i < times; ++i) text += part;
  return text;
}

// middle inside `levels` nested layouts.
std::string Nest(uint32_t levels, const std::string& middle) {
  return Repeat("<VerticalLayout>", levels) + middle + Repeat("</VerticalLayout>", levels);
}

std::string Layouts(uint32_t levels, const std::string& middle) { return "<Window>" + Nest(levels, middle) + "</Window>"; }

std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Window(const std::string& content) { return U16("<Window>" + content + "</Window>"); }

// The included chain's controls take this many levels from its Include element's on: 99 layouts,
// then its label.
constexpr uint32_t kChain = 100;

// A layout whose label sits at the given element depth (the Window element is at depth 1).
std::u16string LabelAtDepth(uint32_t depth) { return U16(Layouts(depth - 2, "<Label name=\"bottom\"/>")); }

// Layouts down to an Include element at the given depth.
std::string IncludeAt(uint32_t depth, const std::string& source) {
  return Nest(depth - 2, "<Include source=\"" + source + "\"/>");
}

// Levels of controls from the control down to the last first child.
uint32_t ControlDepth(CUIControl* control) {
  uint32_t depth = 0;
  for (; control != nullptr; ++depth) {
    IUIContainer* container = AsContainer(control);
    control = container != nullptr && container->GetCount() > 0 ? container->GetItemAt(0) : nullptr;
  }
  return depth;
}

class BuilderDepth : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::UseFolderSkin({
        {"resources.xml",
         "<Resources><Xmls><Xml id=\"IDX_CHAIN\" path=\"xmls/chain.xml\"/><Xml id=\"IDX_SELF\" path=\"xmls/self.xml\"/>"
         "<Xml id=\"IDX_SELF_TWICE\" path=\"xmls/self_twice.xml\"/></Xmls></Resources>"},
        {"xmls/chain.xml", Layouts(kChain - 1, "<Label name=\"bottom\"/>")},
        {"xmls/self.xml", Layouts(1, "<Include source=\"IDX_SELF\"/>")},
        {"xmls/self_twice.xml", Layouts(1, "<Include source=\"IDX_SELF_TWICE\" count=\"2\"/>")},
    });
  }
};

constexpr char16_t kDocumentTooDeep[] = u"Elements nested deeper than 256 levels";
constexpr char16_t kIncludesTooDeep[] = u"Included layouts nested deeper than 256 levels";

TEST_F(BuilderDepth, UpToTheLimitBuildsAndDeeperIsAnErrorNeverACrash) {
  struct Case {
    const char* what;
    std::u16string markup;
    const char16_t* error;  // empty: the layout builds
  };
  const Case cases[] = {
      {"a document at the limit", LabelAtDepth(kMaxMarkupDepth), u""},
      {"a document one deeper", LabelAtDepth(kMaxMarkupDepth + 1), kDocumentTooDeep},
      {"a document 5,000 deep", LabelAtDepth(5000), kDocumentTooDeep},
      {"a document 100,000 deep", LabelAtDepth(100000), kDocumentTooDeep},
      {"includes reaching the limit", Window(IncludeAt(kMaxMarkupDepth - kChain + 1, "IDX_CHAIN")), u""},
      {"includes one deeper", Window(IncludeAt(kMaxMarkupDepth - kChain + 2, "IDX_CHAIN")), kIncludesTooDeep},
      {"a layout including itself", Window(IncludeAt(2, "IDX_SELF")), kIncludesTooDeep},
      {"a layout including itself twice", Window(IncludeAt(2, "IDX_SELF_TWICE")), kIncludesTooDeep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool builds = *c.error == 0;
    ctltest::TestWindow window;
    CUIBuilder builder;
    CUIControl* root = builder.Create(c.markup, {}, nullptr, &window.manager());
    EXPECT_EQ(builder.GetLastErrorMessage(), c.error);
    EXPECT_EQ(root != nullptr, builds);
    if (!builds) continue;
    // The window adopts the tree: every control gets the window and names are registered.
    window.manager().AttachDialog(root);
    CUIControl* bottom = window.manager().FindControl(u"bottom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetClass(), u"UILabel");
    // Every element below the Window element is one control.
    EXPECT_EQ(ControlDepth(root), kMaxMarkupDepth - 1);
  }
}

TEST_F(BuilderDepth, ALayoutTooDeepLeavesNothingInTheParent) {
  CUIVerticalLayout parent;
  parent.Add(new CUILabel());
  // A label and three chains join the parent before the last element turns out too deep.
  const std::u16string markup = Window("<Label name=\"fine\"/><Include source=\"IDX_CHAIN\" count=\"3\"/>" +
                                       IncludeAt(kMaxMarkupDepth - kChain + 2, "IDX_CHAIN"));
  CUIBuilder builder;
  EXPECT_EQ(builder.Create(markup, {}, nullptr, nullptr, &parent), nullptr);
  EXPECT_EQ(builder.GetLastErrorMessage(), kIncludesTooDeep);
  EXPECT_EQ(parent.GetCount(), 1);
  // The same builder loads a sound layout afterwards, with no error left over.
  EXPECT_NE(builder.Create(u"<Window><Label/></Window>", {}, nullptr, nullptr, &parent), nullptr);
  EXPECT_EQ(builder.GetLastErrorMessage(), u"");
  EXPECT_EQ(parent.GetCount(), 2);
}

}  // namespace
