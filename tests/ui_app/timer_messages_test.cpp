// Window timers of the application object: the timer thread posts the timer message, which the
// window's thread receives through its message loop at about each timer's period.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/message_queue.h"
#include "platform/tick.h"
#include "test_app.h"
#include "ui/core/message_loop.h"

namespace {

using norui::WM_UI_TIMER;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::MSG;
using platform::UINT;
using platform::WPARAM;

// Sees every message before the window: keeps the post time of each timer message.
class TimerLog : public norui::IUIAppMessageFilter {
 public:
  bool PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_UI_TIMER) {
      EXPECT_EQ(msg->lParam, 0);
      times[msg->wParam].push_back(msg->time);
    }
    return false;
  }
  std::map<WPARAM, std::vector<uint32_t>> times;
};

struct Timer {
  uint32_t id;
  uint32_t period;
  WPARAM wParam;  // the id as the message carries it
};

TEST(TimerMessages, SeveralTimersArriveAtAboutTheirPeriods) {
  uiapptest::TestApp app;
  ASSERT_TRUE(app.Init(platform::ProgramModule()));
  norui::CUIMessageLoop loop;
  ASSERT_TRUE(app.AddMessageLoop(&loop));
  TimerLog log;
  app.AddMessageFilter(&log);

  const Timer timers[] = {{4097, 40, 4097}, {4098, 90, 4098}, {0x12345, 150, 0x2345}};
  constexpr size_t kFirings = 5;
  constexpr uint32_t kDeadlineId = 99;
  int windowTimerMessages = 0;
  const HWND window = platform::RegisterWindow([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
    if (msg != WM_UI_TIMER) return 0;
    ++windowTimerMessages;
    bool all = true;
    for (const Timer& t : timers) all = all && log.times[t.wParam].size() >= kFirings;
    if (all || wParam == kDeadlineId) {
      for (const Timer& t : timers) app.KillTimer(hwnd, t.id);
      app.KillTimer(hwnd, kDeadlineId);
      platform::PostQuitMessage(0);
    }
    return 0;
  });

  const uint32_t start = platform::GetTickCount();
  for (const Timer& t : timers) ASSERT_TRUE(app.SetTimer(window, t.id, t.period));
  ASSERT_TRUE(app.SetTimer(window, kDeadlineId, 30000));
  EXPECT_EQ(loop.Run(), 0);

  int logged = 0;
  for (const Timer& t : timers) {
    const std::vector<uint32_t>& times = log.times[t.wParam];
    logged += static_cast<int>(times.size());
    ASSERT_GE(times.size(), kFirings) << t.id;
    // Never before a full period: from the start, and between two firings (allowing for the
    // moment between the thread reading the clock and posting).
    EXPECT_GE(times[0] - start, t.period) << t.id;
    uint32_t total = 0;
    for (size_t i = 1; i < kFirings; ++i) {
      const uint32_t gap = times[i] - times[i - 1];
      EXPECT_GE(gap, t.period / 2) << t.id << " firing " << i;
      total += gap;
    }
    const uint32_t mean = total / (kFirings - 1);
    EXPECT_GE(mean, t.period * 3 / 4) << t.id;
    EXPECT_LE(mean, 2 * t.period + 200) << t.id;
  }
  EXPECT_TRUE(log.times[kDeadlineId].empty());
  EXPECT_EQ(windowTimerMessages, logged);

  // All killed: nothing more arrives.
  EXPECT_FALSE(app.KillTimer(window, 4097));
  MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
  }
  platform::Sleep(200);
  int late = 0;
  while (platform::PeekMessageW(&msg, true)) late += msg.message == WM_UI_TIMER;
  EXPECT_EQ(late, 0);

  EXPECT_TRUE(app.RemoveMessageLoop());
  platform::UnregisterWindow(window);
}

TEST(TimerMessages, TheMessageCarriesTheLowWordOfTheId) {
  uiapptest::TestApp app;
  const HWND window = platform::RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  app.PostTimerMessage(window, 0x1ABCD);
  MSG msg;
  ASSERT_TRUE(platform::PeekMessageW(&msg, true));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, 0x040Bu);
  EXPECT_EQ(msg.wParam, 0xABCDu);
  EXPECT_EQ(msg.lParam, 0);
  platform::UnregisterWindow(window);
}

TEST(TimerMessages, TimerRecordsThroughTheApplication) {
  uiapptest::TestApp app;
  ASSERT_TRUE(app.Init(platform::ProgramModule()));
  const HWND window = platform::RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_TRUE(app.SetTimer(window, 4097, 100000));
  EXPECT_FALSE(app.SetTimer(window, 4097, 100000));
  EXPECT_TRUE(app.KillTimer(window, 4097));
  EXPECT_FALSE(app.KillTimer(window, 4097));
  platform::UnregisterWindow(window);
}

}  // namespace
