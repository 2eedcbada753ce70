/*
 * Builds a list from markup inside a test window and hands tests its rows and ready-made events.
 * The builder gets the window's paint manager, and the factory supplies the classes it asks for by
 * name. The resulting root must answer to the List interface before it is attached, the recorder
 * is registered next, and the first layout comes last.
 */
#include "tests/ui_controls/list_fixture.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "ui/extended/list_header_item.h"
#include "ui/extended/list_item.h"

namespace listtest {

using namespace norui;

CUIControl* ListFactory::CreateControl(std::u16string_view className) {
  if (platform::EqualsIgnoreCaseAscii(className, u"List")) return new CUIList();
  if (platform::EqualsIgnoreCaseAscii(className, u"ListHeaderItem")) return new CUIListHeaderItem();
  if (platform::EqualsIgnoreCaseAscii(className, u"ListContainerItem")) return new CUIListContainerItem();
  return nullptr;
}

ListWindow::ListWindow(std::u16string_view listMarkup, const platform::RECT& rect, int width, int height)
    : window_(width, height) {
  ctltest::UseShippedSkin();
  ListFactory factory;
  CUIBuilder builder;
  const std::u16string markup = u"<Window>" + std::u16string(listMarkup) + u"</Window>";
  CUIControl* root = builder.Create(markup, {}, &factory, &window_.manager());
  list_ = root != nullptr ? static_cast<CUIList*>(root->GetInterface(u"List")) : nullptr;
  EXPECT_NE(list_, nullptr);
  // A constructor can't use a fatal assertion, so the failure is recorded and list_ stays null.
  // The root isn't attached to the window yet, so it is deleted here; deleting null does nothing.
  if (list_ == nullptr) {
    delete root;
    return;
  }
  window_.manager().AttachDialog(list_);
  window_.manager().AddNotifier(&recorder_);
  list_->SetPos(rect);
}

IUIListItem* ListWindow::Item(int index) const {
  CUIControl* row = Row(index);
  // GetInterface returns a void pointer, so the cast holds only for the type that the name stands
  // for.
  return row != nullptr ? static_cast<IUIListItem*>(row->GetInterface(u"IListItem")) : nullptr;
}

// Setting the unchanged rectangle again is what runs the layout.
void ListWindow::LayOut() { list_->SetPos(list_->GetPos()); }

std::u16string ThreeRows(std::u16string_view listAttributes) {
  return u"<List name=\"list\" " + std::u16string(listAttributes) +
         u"><ListHeader height=\"24\"><ListHeaderItem text=\"A\" width=\"100\"/>"
         u"<ListHeaderItem text=\"B\" width=\"80\"/></ListHeader>"
         u"<ListLabelItem name=\"r0\" text=\"r0\" height=\"20\"/><ListLabelItem name=\"r1\" text=\"r1\" height=\"20\"/>"
         u"<ListLabelItem name=\"r2\" text=\"r2\" height=\"20\"/></List>";
}

UIEvent MakeEvent(int kind, platform::POINT point, platform::WPARAM wParam) {
  UIEvent event;
  event.kind = kind;
  event.mouse = point;
  event.wParam = wParam;
  return event;
}

UIEvent KeyEvent(char16_t key) {
  UIEvent event;
  event.kind = EventKeyDown;
  event.key = key;
  return event;
}

}  // namespace listtest
