// The upgrade in its drawn window on the offscreen backend: the flow behind the window's control
// tree, clicked with injected mouse input, against the update server on loopback.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/flow/main_frame.h"
#include "app/mode_flags.h"
#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/message_queue.h"
#include "platform/module.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "tests/flow/flow_world.h"
#include "ui/controls/progress.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/message_loop.h"
#include "ui/core/scroll_bar.h"
#include "ui/core/ui_app.h"
#include "ui/resources/zip_loader.h"

namespace flowtest {
namespace {

// The window backend is chosen once per process, at the first window call.
const bool kOffscreen = (setenv("VESK_WINDOW_BACKEND", "offscreen", 1), true);

class TestApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

// The library with the shipped skin and a loop for this thread, made once for the program.
norui::CUIMessageLoop& Loop() {
  (void)kOffscreen;
  static TestApp app;
  static norui::CUIMessageLoop loop;
  static const bool ready = [] {
    app.Init(platform::ProgramModule());
    app.GetResourceManager().SetLoader(std::make_unique<norui::CUIZipLoader>());
    app.GetResourceManager().Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
    app.AddMessageLoop(&loop);
    return true;
  }();
  (void)ready;
  return loop;
}

class DrawnWindow : public FlowWorld {
 protected:
  void TearDown() override {
    frame_.reset();
    FlowWorld::TearDown();
  }
  void CreateDrawn(platform::DWORD style = platform::kWsPopup | platform::kWsVisible | platform::kWsMinimizeBox) {
    Loop();
    frame_ = std::make_unique<CMainFrame>();
    ASSERT_NE(frame_->Create(nullptr, u"维斯克浏览器在线升级", style, 0, 0, 0, 0, 0), nullptr);
    ASSERT_TRUE(Pump([&] { return !frame_->Checking(); })) << "the check never ended";
    // The check page may have been painted meanwhile: lay out and paint what the result shows.
    platform::UpdateWindow(frame_->GetHWND());
  }
  norui::CUIControl* Find(std::u16string_view name) { return frame_->GetPaintManager().FindControl(name); }
  bool Shows(std::u16string_view page) {
    norui::CUIControl* c = Find(page);
    return c != nullptr && c->IsVisible();
  }
  // Pumps through the loop's filters until done holds or the quit message comes.
  bool Pump(const std::function<bool()>& done, uint32_t timeoutMs = 60000) {
    const uint32_t start = platform::GetTickCount();
    while (!quit_ && !done()) {
      if (platform::GetTickCount() - start > timeoutMs) return false;
      platform::MSG msg;
      if (!platform::PeekMessageW(&msg, true)) {
        platform::WaitMessage(50);
        continue;
      }
      if (msg.message == platform::kWmQuit) {
        quit_ = true;
        break;
      }
      if (!Loop().PreTranslateMessage(&msg)) {
        platform::TranslateMessage(msg);
        platform::DispatchMessageW(msg);
      }
    }
    return true;
  }
  // A user clicks what the window shows: the layout of the last changes comes with the paint.
  void ClickControl(std::u16string_view name) {
    platform::UpdateWindow(frame_->GetHWND());
    norui::CUIControl* c = Find(name);
    ASSERT_NE(c, nullptr);
    const platform::RECT r = c->GetPos();
    const platform::POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const platform::HWND hwnd = frame_->GetHWND();
    platform::offscreen::MoveMouse(hwnd, centre);
    platform::offscreen::PressButton(hwnd, centre, 1);
    platform::offscreen::ReleaseButton(hwnd, centre, 1);
  }

  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(DrawnWindow, TheUpgradeRunsBehindTheWindowsControls) {
  PublishStandardManifest("a|b");
  PublishSignedPackage("/files/vesksetupnormal.exe");
  CreateDrawn();
  const platform::HWND hwnd = frame_->GetHWND();
  EXPECT_EQ(platform::GetClassNameW(hwnd), u"_VeskBrowser_Upgrade");
  EXPECT_TRUE(platform::IsWindowVisible(hwnd));
  platform::RECT rect;
  platform::GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.right - rect.left, 500);
  EXPECT_EQ(rect.bottom - rect.top, 408);
  const platform::RECT work = platform::GetWorkArea();
  EXPECT_EQ(rect.left, (work.left + work.right) / 2 - 250);  // centred by the initialisation
  EXPECT_TRUE(Shows(u"main_ver_history"));
  EXPECT_FALSE(Shows(u"main_ver_check"));
  EXPECT_EQ(Find(u"main_title")->GetText(), u"最新版本：2.1.3.4");
  EXPECT_EQ(Find(u"main_history")->GetText(), u"a\r\nb");
  ASSERT_TRUE(Pump([&] { return platform::offscreen::PresentedFrame(hwnd).presentCount > 0; }));

  ClickControl(u"main_update");
  ASSERT_TRUE(Pump([&] { return !Shows(u"main_ver_history"); }));
  ASSERT_TRUE(Pump([&] { return Shows(u"main_ver_result") || Shows(u"main_ver_fileerror"); }));
  EXPECT_TRUE(Shows(u"main_ver_result"));
  EXPECT_EQ(static_cast<norui::CUIProgress*>(Find(u"main_progress"))->GetValue(), 100);

  ClickControl(u"main_result_update");
  ASSERT_TRUE(Pump([] { return false; }) && quit_);
  EXPECT_EQ(Started(1), std::vector<std::string>{(downloadFolder() / "vesksetupnormal.exe").string() + " /silentprovesk"});
}

// Twenty lines of history overflow the 120-pixel history area: its bar of the skin's style
// appears, and the wheel and a drag of the thumb scroll the text.
TEST_F(DrawnWindow, ALongHistoryScrollsWithTheWheelAndTheThumb) {
  std::string history = "line 1";
  for (int i = 2; i <= 20; ++i) history += "|line " + std::to_string(i);
  PublishStandardManifest(history);
  CreateDrawn();
  const platform::HWND hwnd = frame_->GetHWND();
  ASSERT_TRUE(Pump([&] { return platform::offscreen::PresentedFrame(hwnd).presentCount > 0; }));
  auto* area = static_cast<norui::CUIContainer*>(norui::AsContainer(Find(u"main_ver_history2")));
  ASSERT_NE(area, nullptr);
  norui::CUIScrollBar* bar = area->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  norui::CUIControl* text = Find(u"main_history");
  // 19 separators make the text 19 × 27 high, with its margins 533 in an area of 120.
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetScrollRange(), 413);
  EXPECT_EQ(bar->GetFixedWidth(), 14);
  EXPECT_EQ(bar->GetPos().left, 486);
  EXPECT_EQ(text->GetPos().right, 486 - 15);  // the text gives way to the bar
  const int top = text->GetPos().top;
  // The rows of the history area as the window shows them.
  const auto shown = [&] {
    const platform::offscreen::Frame frame = platform::offscreen::PresentedFrame(hwnd);
    return std::vector<uint32_t>(frame.pixels.begin() + 210 * frame.width, frame.pixels.begin() + 320 * frame.width);
  };
  const std::vector<uint32_t> before = shown();

  // One notch toward the user: the smoothed wheel moves 7 pixels (half the scroll size 14, spent
  // as 4, 2 and 1) on the container's timer.
  platform::offscreen::MoveMouse(hwnd, platform::POINT{250, 260});
  platform::offscreen::TurnWheel(hwnd, platform::POINT{250, 260}, -120);
  ASSERT_TRUE(Pump([&] { return area->GetScrollPos().cy == 7; }));
  EXPECT_EQ(text->GetPos().top, top - 7);
  platform::UpdateWindow(hwnd);
  EXPECT_NE(shown(), before);

  // The thumb (42 of 120 pixels at 205) dragged 39 pixels down: 39 × 413 / 78 = 206 more.
  const platform::RECT thumb = bar->GetThumbRect();
  ASSERT_EQ(thumb.top, 205);
  const platform::POINT grab{492, 220};
  platform::offscreen::MoveMouse(hwnd, grab);
  platform::offscreen::PressButton(hwnd, grab, 1);
  platform::offscreen::MoveMouse(hwnd, platform::POINT{492, 259});
  platform::offscreen::ReleaseButton(hwnd, platform::POINT{492, 259}, 1);
  ASSERT_TRUE(Pump([&] { return !(bar->GetThumbState() & norui::kScrollPartCaptured) && area->GetScrollPos().cy != 7; }));
  EXPECT_EQ(area->GetScrollPos().cy, 213);
  EXPECT_EQ(text->GetPos().top, top - 213);
  // Away from the bar, its parts lose the hot look.
  platform::offscreen::MoveMouse(hwnd, platform::POINT{100, 100});
  ASSERT_TRUE(Pump([&] { return bar->GetThumbState() == 0; }, 5000)) << bar->GetThumbState();
}

TEST_F(DrawnWindow, ASilentStartMakesTheWindowHiddenAndTheCloseButtonEndsTheLoop) {
  SilentMode = true;
  InstallBrowser();
  PublishStandardManifest("a|b", "9.0.0.0");
  CreateDrawn(0);
  // Something to install: the flow shows the window with the history page.
  EXPECT_TRUE(platform::IsWindowVisible(frame_->GetHWND()));
  EXPECT_EQ(frame_->GetPaintManager().FindControl(u"main_progress")->GetClass(), u"UIProgress");
  ClickControl(u"close");
  ASSERT_TRUE(Pump([] { return false; }) && quit_);
}

TEST_F(DrawnWindow, ASilentStartWithNothingToDoNeverShowsTheWindow) {
  SilentMode = true;
  PublishManifest("<history>a</history>");
  CreateDrawn(0);
  EXPECT_FALSE(platform::IsWindowVisible(frame_->GetHWND()));
  ASSERT_TRUE(Pump([] { return false; }) && quit_);
  EXPECT_EQ(frame_->GetHWND(), nullptr);  // closed
}

TEST_F(DrawnWindow, TheLabelsDragTheWindowAndTheButtonsDoNot) {
  PublishStandardManifest("a|b");
  CreateDrawn();
  const platform::HWND hwnd = frame_->GetHWND();
  const auto hit = [&](norui::CUIControl* c) {
    const platform::RECT r = c->GetPos();
    platform::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    platform::ClientToScreen(hwnd, &p);
    return platform::SendMessageW(hwnd, platform::kWmNcHitTest, 0, platform::MakePointLParam(p.x, p.y));
  };
  ASSERT_TRUE(Pump([&] { return platform::offscreen::PresentedFrame(hwnd).presentCount > 0; }));
  EXPECT_EQ(hit(Find(u"main_title")), platform::kHtCaption);
  EXPECT_EQ(hit(Find(u"main_update")), platform::kHtClient);
  EXPECT_EQ(hit(Find(u"close")), platform::kHtClient);
}

}  // namespace
}  // namespace flowtest
