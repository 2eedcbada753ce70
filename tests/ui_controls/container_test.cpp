// Child management of containers: order, top children, selectable items, sorting and cloning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/container.h"
#include "ui/core/tab_layout.h"

namespace {

using namespace norui;

// A control that answers as a list item.
class Item : public CUIControl {
 public:
  // Answering to IListItem is what makes a child selectable for the container. Other names go to
  // the base, so an Item still answers as a control.
  void* GetInterface(std::u16string_view name) override {
    return platform::EqualsIgnoreCaseAscii(name, u"IListItem") ? this : CUIControl::GetInterface(name);
  }
};

std::vector<std::u16string> Names(const IUIContainer& container) {
  std::vector<std::u16string> names;
  for (int i = 0; i < container.GetCount(); ++i) names.push_back(container.GetItemAt(i)->GetName());
  return names;
}

// Names the given control or a new one. Nothing here deletes it: the caller passes it to a
// container, which takes it over.
CUIControl* Named(const char16_t* name, CUIControl* control = nullptr) {
  if (control == nullptr) control = new CUIControl();
  control->SetName(name);
  return control;
}

TEST(ContainerChildren, OrderIndexAndTopChildren) {
  CUIContainer box;
  CUIControl* a = Named(u"a");
  CUIControl* b = Named(u"b");
  CUIControl* c = Named(u"c");
  ASSERT_TRUE(box.Add(a));
  // Index 1 equals the number of children, so this appends. The next insertion at 1 then pushes c
  // on to index 2.
  ASSERT_TRUE(box.AddAt(c, 1));
  ASSERT_TRUE(box.AddAt(b, 1));
  EXPECT_EQ(Names(box), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(box.GetItemIndex(c), 2);
  // An index past the end or below zero gives nullptr, so callers can probe without checking the
  // count first.
  EXPECT_EQ(box.GetItemAt(3), nullptr);
  EXPECT_EQ(box.GetItemAt(-1), nullptr);
  // Moves the child rather than copying it: c goes from 2 to 0, and a and b shift up by one.
  EXPECT_TRUE(box.SetItemIndex(c, 0));
  EXPECT_EQ(Names(box), (std::vector<std::u16string>{u"c", u"a", u"b"}));
  CUIControl outside;
  // A control that is not a child is refused by both calls, and the order stays as it was.
  EXPECT_FALSE(box.SetItemIndex(&outside, 0));
  EXPECT_FALSE(box.Remove(&outside));

  // The list of top children holds a child once, so the second call reports false and the count
  // remains 1.
  EXPECT_TRUE(box.AddTop(a));
  EXPECT_FALSE(box.AddTop(a));
  EXPECT_TRUE(box.IsTop(a));
  EXPECT_EQ(box.GetTopCount(), 1);
  box.SetDelayedDestroy(false);
  // After the move above, index 1 is a. Auto destroy is still on here, so the pointer a must not
  // be used from this point.
  EXPECT_TRUE(box.RemoveAt(1));  // a goes, from the top children too
  EXPECT_EQ(box.GetTopCount(), 0);
  EXPECT_EQ(Names(box), (std::vector<std::u16string>{u"c", u"b"}));

  // Without auto destroy a removed child stays alive for its new owner.
  box.SetAutoDestroy(false);
  // Auto destroy has to be off before this call. Otherwise the container would delete b and the
  // unique_ptr below would own a dead object.
  ASSERT_TRUE(box.Remove(b));
  std::unique_ptr<CUIControl> kept(b);
  EXPECT_EQ(kept->GetName(), u"b");
  box.SetAutoDestroy(true);  // the container deletes the rest when it goes
}

// By index the children are plain 0, one 1, hidden 2 and three 3. Only 1 and 3 can be selected:
// plain is no list item, and hidden is one but is invisible.
TEST(ContainerChildren, SelectableItemsAndSorting) {
  CUIContainer box;
  box.Add(Named(u"plain"));
  box.Add(Named(u"one", new Item()));
  CUIControl* hidden = Named(u"hidden", new Item());
  hidden->SetVisible(false);
  box.Add(hidden);
  box.Add(Named(u"three", new Item()));
  EXPECT_EQ(box.FindSelectable(0, true), 1);
  // The search starts on the hidden item itself, so forwards gives 3 and backwards gives 1.
  EXPECT_EQ(box.FindSelectable(2, true), 3);
  EXPECT_EQ(box.FindSelectable(2, false), 1);
  EXPECT_EQ(box.FindSelectable(9, false), 3);  // clamped to the last
  EXPECT_EQ(box.FindSelectable(0, false), 1);  // nothing backwards: forwards from 0

  // The comparison returns true when x belongs before y. All children take part, visible or not,
  // so indices found before the sort no longer hold: hidden moves from 2 to 0.
  EXPECT_TRUE(box.SortItems([](CUIControl* x, CUIControl* y) { return x->GetName() < y->GetName(); }, nullptr));
  EXPECT_EQ(Names(box), (std::vector<std::u16string>{u"hidden", u"one", u"plain", u"three"}));
}

TEST(ContainerChildren, ACloneCopiesSettingsAndChildren) {
  ctltest::TestWindow window;
  CUIBuilder builder;
  CUIControl* root = builder.Create(
      u"<Window><HorizontalLayout name=\"row\" padding=\"1,2,3,4\" childdistance=\"5\" layout=\"center\">"
      u"<Label name=\"x\" text=\"hello\"/><TabLayout name=\"tabs\"><Control name=\"p0\"/><Control name=\"p1\"/>"
      u"</TabLayout></HorizontalLayout></Window>",
      {}, nullptr, &window.manager());
  ASSERT_NE(root, nullptr);
  window.manager().AttachDialog(root);
  // The clone stands outside any window, so the unique_ptr owns it together with its copied
  // children, while the window keeps the original.
  std::unique_ptr<CUIControl> copy(root->Clone());
  auto* row = static_cast<CUIContainer*>(AsContainer(copy.get()));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(copy->GetName(), u"row");
  EXPECT_EQ(row->GetInset(), (platform::RECT{1, 2, 3, 4}));
  EXPECT_EQ(row->GetChildPadding(), 5);
  // The keyword is added to the direction that the HorizontalLayout class sets, and the clone
  // carries both flags.
  EXPECT_EQ(row->GetLayout(), kLayoutHorizontal | kLayoutCenter);
  EXPECT_EQ(Names(*row), (std::vector<std::u16string>{u"x", u"tabs"}));
  EXPECT_EQ(row->GetItemAt(0)->GetText(), u"hello");
  // GetInterface returns void*, so the type in the cast has to match the name asked for.
  auto* tabs = static_cast<CUITabLayout*>(row->GetItemAt(1)->GetInterface(u"TabLayout"));
  ASSERT_NE(tabs, nullptr);
  // The selection survives cloning along with the visibility that follows from it: page 0 is shown
  // and page 1 is not.
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_TRUE(tabs->GetItemAt(0)->IsVisible());
  EXPECT_FALSE(tabs->GetItemAt(1)->IsVisible());
  EXPECT_EQ(copy->GetManager(), nullptr);
}

}  // namespace
