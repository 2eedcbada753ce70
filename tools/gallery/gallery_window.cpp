/*
 * Splits the skin's list rows into columns once the controls can be found, and logs what the
 * controls report. Two events act on the window itself: a left click on the control named "close"
 * closes it, and the destroy message posts the quit message that ends the loop started in
 * main.cpp.
 */
#include "tools/gallery/gallery_window.h"

#include <algorithm>
#include <string>

#include "platform/message_queue.h"
#include "platform/strings.h"
#include "ui/core/control.h"
#include "ui/extended/extended_controls.h"
#include "ui/extended/list.h"
#include "ui/extended/list_interfaces.h"

bool CGalleryWindow::IsCaptionBlocker(norui::CUIControl* control) const {
  // The test asks for an interface, not a class name, so whatever control answers to "Button"
  // counts.
  return control != nullptr && control->GetInterface(u"Button") != nullptr;
}

bool CGalleryWindow::HandleCustomMessage(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                         platform::LPARAM lParam, platform::LRESULT& result) {
  // The message still goes on to the base class, which sees the destroy message as well.
  if (msg == platform::kWmDestroy) platform::PostQuitMessage(0);
  return CUIWindow::HandleCustomMessage(hwnd, msg, wParam, lParam, result);
}

void CGalleryWindow::InitWindow() {
  norui::CUIControl* files = paintManager_.FindControl(u"files");
  auto* list = files != nullptr ? static_cast<norui::CUIList*>(files->GetInterface(u"List")) : nullptr;
  for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
    norui::CUIControl* row = list->GetItemAt(i);
    auto* item = static_cast<norui::IUIListItem*>(row->GetInterface(u"IListItem"));
    if (item == nullptr) continue;
    const std::u16string text = row->GetText();
    size_t start = 0;
    for (int column = 0; start <= text.size(); ++column) {
      // Without a further "|", find gives npos and min turns it into the text's end. "a||c" sets
      // "a", "" and "c"; start then becomes 5, past the size 4, and the loop ends. An empty text
      // still sets column 0 once.
      const size_t end = std::min(text.find(u'|', start), text.size());
      item->SetText(column, std::u16string_view(text).substr(start, end - start));
      start = end + 1;
    }
  }
  CenterWindow();
}

void CGalleryWindow::OnNotify(norui::UINotification& notification) {
  const std::u16string_view sender =
      notification.sender != nullptr ? std::u16string_view(notification.sender->GetName()) : std::u16string_view();
  // Timer ticks come with every animation frame; they would drown the rest.
  if (log_ != nullptr && notification.type != u"timer") {
    std::fprintf(log_, "%s %s %lu %ld\n", platform::Utf16ToUtf8(notification.type).c_str(),
                 platform::Utf16ToUtf8(sender.empty() ? u"-" : sender).c_str(),
                 static_cast<unsigned long>(notification.wParam), static_cast<long>(notification.lParam));
    // Flushing each line lets a reader of a pipe or file see it at once, even if the process ends
    // abruptly.
    std::fflush(log_);
  }
  if (notification.type == u"lclick" && sender == u"close") Close();
}

norui::CUIControl* CGalleryWindow::CreateControl(std::u16string_view className) {
  return norui::CreateExtendedControl(className);
}
