/*
 * Builds the gallery window once in this process, copies out the rectangles of its controls, and
 * matches the lines a running gallery prints. Tests take click points and pixel probes from
 * Layout() and Centre(), act on the separate gallery process, then wait in Seen() for the line
 * that reports the effect. Lines() gives failure messages what was read so far.
 */
#include "tests/gallery/gallery_places.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/module.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/ui_app.h"
#include "tools/gallery/gallery_window.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/scroll_bar.h"
#include "ui/extended/list.h"

namespace gallerytest {
namespace {

using platform::RECT;

// This process lays the window out hidden (offscreen on Linux, where the backend is chosen once per
// process); the gallery itself runs on the desktop.
const bool kOffscreen = testsupport::SetEnvironmentVariableUtf8("VESK_WINDOW_BACKEND", "offscreen");

}  // namespace

const Places& Layout() {
  // Runs on the first call only; later calls return the same places. The window is destroyed when
  // the lambda returns, so rectangles are copied out and no control pointer is kept.
  static const Places places = [] {
    (void)kOffscreen;
    static testsupport::TestApp app;
    app.Init(platform::ProgramModule());
    const std::u16string folder = platform::Utf8ToUtf16(VESK_SOURCE_DIR "/tools/gallery/skin/");
    EXPECT_TRUE(app.GetResourceManager().Init(platform::ProgramModule(), folder, u""));
    Places p;
    CGalleryWindow window;
    // A failed creation returns empty places; the fixtures notice because they require eight rows.
    if (window.Create(nullptr, u"", platform::kWsPopup, 0, 0, 0, 0, 0) == nullptr) return p;
    // The first paint lays the controls out, so showing and updating must come before any position
    // is read.
    platform::ShowWindow(window.GetHWND(), platform::kSwShowNoActivate);
    platform::UpdateWindow(window.GetHWND());
    RECT client{};
    EXPECT_TRUE(platform::GetClientRect(window.GetHWND(), &client));
    p.window = {client.right - client.left, client.bottom - client.top};
    norui::CUIPaintManager& pm = window.GetPaintManager();
    const auto place = [&pm](std::u16string_view name) {
      norui::CUIControl* control = pm.FindControl(name);
      EXPECT_NE(control, nullptr) << platform::Utf16ToUtf8(name);
      return control != nullptr ? control->GetPos() : RECT{};
    };
    p.close = place(u"close");
    p.spinner = place(u"spinner");
    p.hover = place(u"hover");
    p.tabTwo = place(u"tab_two");
    p.pages = place(u"pages");
    p.scroller = place(u"scroller");
    // Without a vertical scroll bar, bar and thumb stay zero rectangles.
    if (norui::CUIControl* scroller = pm.FindControl(u"scroller")) {
      auto* container = static_cast<norui::CUIContainer*>(scroller->GetInterface(u"Container"));
      if (container != nullptr && container->GetVerticalScrollBar() != nullptr) {
        p.bar = container->GetVerticalScrollBar()->GetPos();
        p.thumb = container->GetVerticalScrollBar()->GetThumbRect();
      }
    }
    if (norui::CUIControl* files = pm.FindControl(u"files")) {
      auto* list = static_cast<norui::CUIList*>(files->GetInterface(u"List"));
      for (int i = 0; list != nullptr && i < list->GetCount(); ++i) p.rows.push_back(list->GetItemAt(i)->GetPos());
    }
    return p;
  }();
  return places;
}

platform::POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Matches by prefix, kept lines first, so a notification that arrived during an earlier wait still
// counts. Matches are not consumed: asking twice for the same text succeeds on one line.
bool Notifications::Seen(const std::string& line, int timeoutMs) {
  for (const std::string& seen : lines_) {
    if (seen.rfind(line, 0) == 0) return true;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The cast drops fractions of a millisecond; adding 1 keeps the last wait from being zero.
    const std::optional<std::string> next = gallery_.ReadLine(static_cast<int>(left.count()) + 1);
    if (!next) return false;
    lines_.push_back(*next);
    if (next->rfind(line, 0) == 0) return true;
  }
  return false;
}

std::string Notifications::Lines() const {
  std::string all;
  for (const std::string& line : lines_) {
    if (line.find(" spinner ") == std::string::npos) all += line + "\n";
  }
  return all;
}

}  // namespace gallerytest
