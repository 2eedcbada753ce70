/*
 * Drives the upgrader's window for measurements in two separate ways. RunUpgrader starts the real
 * application and pumps its messages until a condition on the frame holds: first paint, then the
 * history page, then a result or error page. MainWindow instead builds one lasting window from the
 * skin, without the upgrader's flow, and repaints it through synchronous calls. Both need a
 * message loop registered with the application before the window is created.
 */
#include "bench/window/upgrader_window.h"

#include <memory>
#include <string_view>
#include <thread>

#include "app/flow/main_frame.h"
#include "app/update_app.h"
#include "platform/message_queue.h"
#include "platform/module.h"
#include "platform/window.h"
#include "ui/core/message_loop.h"
#include "ui/resources/zip_loader.h"

namespace windowbench {
namespace {

constexpr char16_t kTitle[] = u"维斯克浏览器在线升级";

// Set when the window's first paint is done.
struct FirstFrame : norui::IUINotify {
  // Sticky: once the notification has been seen, later ones of other types cannot clear it.
  void OnNotify(norui::UINotification& n) override { shown = shown || n.type == u"windowshow"; }
  bool shown = false;
};

// Tests done before each message, so a condition that already holds consumes nothing, and one that
// becomes true is noticed only after the current message is handled. A quit message also ends the
// pump, so returning does not prove that done holds.
void Pump(const std::function<bool()>& done) {
  while (!done()) {
    platform::MSG msg;
    if (!platform::GetMessageW(&msg)) return;
    // The UI library sees the message first; one it consumes must not be dispatched a second time.
    if (!norui::GetUIApp()->GetMessageLoop(std::this_thread::get_id())->PreTranslateMessage(&msg)) {
      platform::TranslateMessage(msg);
      platform::DispatchMessageW(msg);
    }
  }
}

bool Shows(CMainFrame& frame, std::u16string_view page) {
  norui::CUIControl* c = frame.GetPaintManager().FindControl(page);
  return c != nullptr && c->IsVisible();
}

}  // namespace

bool RunUpgrader(bool download, const std::function<void()>& shown) {
  CUpdateApp app;
  if (!app.Init(platform::ProgramModule())) return false;
  norui::CUIMessageLoop loop;
  app.AddMessageLoop(&loop);
  CMainFrame frame;
  if (frame.Create(nullptr, kTitle, platform::kWsPopup | platform::kWsVisible | platform::kWsMinimizeBox, 0, 0, 0, 0,
                   0) == nullptr) {
    return false;
  }
  FirstFrame first;
  frame.GetPaintManager().AddNotifier(&first);
  Pump([&] { return first.shown; });
  // first is declared after frame and so destroyed before it; it has to leave the notifier list
  // before any return below.
  frame.GetPaintManager().RemoveNotifier(&first);
  if (!first.shown) return false;
  shown();
  if (download) {
    // The first frame may show the check page while the manifest is still on its way.
    Pump([&] { return Shows(frame, u"main_ver_history"); });
    frame.OnNotify(u"main_update", u"lclick");
    Pump([&] { return Shows(frame, u"main_ver_result") || Shows(frame, u"main_ver_fileerror"); });
  }
  return true;
}

MainWindow& MainWindow::Get() {
  // Never destroyed: at exit the window layer's own tables may be gone before it.
  static MainWindow& window = *new MainWindow;
  // The initialiser of this static runs the setup exactly once, on the first call; later calls
  // return the finished window.
  static const bool made = [] {
    static norui::CUIMessageLoop loop;
    static struct : norui::CUIApp {
      int Run() override { return 0; }
    } app;
    app.Init(platform::ProgramModule());
    app.GetResourceManager().SetLoader(std::make_unique<norui::CUIZipLoader>());
    app.GetResourceManager().Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
    app.AddMessageLoop(&loop);
    window.Create(nullptr, kTitle, platform::kWsPopup | platform::kWsVisible, 0, 0, 0, 0, 0);
    norui::CUIPaintManager& pm = window.GetPaintManager();
    // The controls can be looked up only after Create has built the layout. The pages are switched
    // by hand, since no manifest is fetched here.
    pm.FindControl(u"main_ver_check")->SetVisible(false);
    pm.FindControl(u"main_ver_history")->SetVisible(true);
    pm.FindControl(u"main_history")->SetText(u"修复了若干问题\r\n提升了启动速度");
    window.button_ = pm.FindControl(u"main_update");
    // Paints now, so that the first measured repaint does not include this initial one.
    platform::UpdateWindow(window.GetHWND());
    return true;
  }();
  (void)made;
  return window;
}

void MainWindow::FullRepaint() {
  platform::InvalidateRect(GetHWND(), nullptr, false);
  platform::UpdateWindow(GetHWND());
}

void MainWindow::LeaveButton() {
  // SendMessageW returns after the move is handled, so any fade it starts exists before StopEffect
  // ends it. The pending paint is then flushed and leftover timer messages dropped, which keeps
  // them out of the next measure.
  platform::SendMessageW(GetHWND(), platform::kWmMouseMove, 0, platform::MakePointLParam(2, 2));
  button_->StopEffect(false, true);
  platform::UpdateWindow(GetHWND());
  DropMessages();
}

void MainWindow::HoverButton() {
  const platform::RECT r = button_->GetPos();
  // Aims at the button's centre: with left 100 and right 300, x is 200.
  platform::SendMessageW(GetHWND(), platform::kWmMouseMove, 0,
                         platform::MakePointLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  platform::UpdateWindow(GetHWND());
}

void DropMessages() {
  // Messages are removed without being dispatched, so their handlers do not run.
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
  }
}

}  // namespace windowbench
