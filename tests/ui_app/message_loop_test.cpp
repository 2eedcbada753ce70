// The message loop: the quit code, filters before translation (last added asked first), idle
// processing, and one loop per thread in the application's table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_queue.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "test_app.h"
#include "tests/support/input.h"
#include "tests/support/scoped_environment.h"
#include "ui/core/message_loop.h"

namespace {

using namespace platform;
using norui::CUIMessageLoop;
using norui::IUIAppMessageFilter;

// Linux chooses its window backend once per process, at the first window call; Windows has one.
const bool kOffscreen = testsupport::SetEnvironmentVariableUtf8("VESK_WINDOW_BACKEND", "offscreen");

struct Seen {
  UINT message;
  WPARAM wParam;
};
// Global because the window procedure is a plain function that can carry no state of its own.
// SetUp empties it, so each test of the fixture starts with no records.
std::vector<Seen> g_dispatched;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Keeps to the messages the tests post and the key messages they cause; what the system sends a
  // window by itself would make the record unpredictable.
  if (msg >= kWmUser || msg == kWmKeyDown || msg == kWmChar) g_dispatched.push_back(Seen{msg, wParam});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Dispatched(UINT message, WPARAM wParam) {
  for (const Seen& s : g_dispatched) {
    if (s.message == message && s.wParam == wParam) return true;
  }
  return false;
}

// Logs which messages it was asked about, and consumes those its rule picks.
class Filter : public IUIAppMessageFilter {
 public:
  Filter(std::string name, std::vector<std::string>* log, std::function<bool(const MSG&)> consume)
      : name_(std::move(name)), log_(log), consume_(std::move(consume)) {}
  bool PreTranslateMessage(MSG* msg) override {
    // Character messages are left out of the log, so a key that passes gives one entry per filter.
    // The rule below is still asked about every message.
    if (msg->message >= kWmUser || msg->message == kWmKeyDown) {
      log_->push_back(name_ + ":" + std::to_string(msg->message) + ":" + std::to_string(msg->wParam));
    }
    return consume_(*msg);
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  std::function<bool(const MSG&)> consume_;
};

std::string Entry(const char* name, UINT message, WPARAM wParam) {
  return std::string(name) + ":" + std::to_string(message) + ":" + std::to_string(wParam);
}

// Init must come before AddMessageLoop, because the application has no table of loops until then.
// TearDown takes the loop out of the table while both objects still live; loop_ is declared last
// and destroyed first.
class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kOffscreen);
    g_dispatched.clear();
    ASSERT_TRUE(app_.Init(ProgramModule()));
    ASSERT_TRUE(app_.AddMessageLoop(&loop_));
  }
  void TearDown() override { app_.RemoveMessageLoop(); }

  uiapptest::TestApp app_;
  CUIMessageLoop loop_;
};

TEST_F(MessageLoop, RunReturnsTheQuitCodeAfterThePostedMessages) {
  const HWND target = RegisterWindow(RecordingProc);
  PostMessageW(target, kWmUser + 1, 0, 0);
  // The quit is posted between two messages to show that it does not overtake the later one: Run
  // delivers both and then returns 42.
  PostQuitMessage(42);
  PostMessageW(target, kWmUser + 2, 0, 0);
  EXPECT_EQ(loop_.Run(), 42);
  EXPECT_TRUE(Dispatched(kWmUser + 1, 0));
  EXPECT_TRUE(Dispatched(kWmUser + 2, 0));
  UnregisterWindow(target);
}

TEST_F(MessageLoop, FiltersAreAskedLastAddedFirstAndConsumedMessagesGoNoFurther) {
  WNDCLASSEXW cls;
  cls.lpfnWndProc = RecordingProc;
  cls.lpszClassName = u"LoopFilterTest";
  RegisterClassExW(cls);
  const HWND window = CreateWindowExW(0, u"LoopFilterTest", u"", kWsPopup, 0, 0, 100, 100, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  std::vector<std::string> log;
  Filter first("first", &log, [](const MSG& m) { return m.message == kWmUser + 1; });
  // This filter is added second and so asked first. Whatever it consumes is not offered to the
  // other filter.
  Filter last("last", &log, [](const MSG& m) {
    return m.message == kWmUser + 2 || (m.message == kWmKeyDown && m.wParam == 'B');
  });
  app_.AddMessageFilter(&first);
  app_.AddMessageFilter(&last);
  app_.AddMessageFilter(&first);  // present already: still asked once, in its first place

  PostMessageW(window, kWmUser + 1, 0, 0);
  PostMessageW(window, kWmUser + 2, 0, 0);
  PostMessageW(window, kWmUser + 3, 0, 0);
  // The key press carries its text, so a key that passes should reach the window as a key-down and
  // then as a character.
  ASSERT_TRUE(testsupport::PressKey(window, 'A', u"a"));
  ASSERT_TRUE(testsupport::PressKey(window, 'B', u"b"));
  PostQuitMessage(0);
  EXPECT_EQ(loop_.Run(), 0);

  // User message + 2 and key B have one entry each because the filter asked first ended their way;
  // what it lets through has two.
  const std::vector<std::string> expected = {
      Entry("last", kWmUser + 1, 0),    Entry("first", kWmUser + 1, 0),  // consumed by the first
      Entry("last", kWmUser + 2, 0),                                      // consumed by the last
      Entry("last", kWmUser + 3, 0),    Entry("first", kWmUser + 3, 0),
      Entry("last", kWmKeyDown, 'A'),   Entry("first", kWmKeyDown, 'A'),
      Entry("last", kWmKeyDown, 'B'),
  };
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(Dispatched(kWmUser + 1, 0));
  EXPECT_FALSE(Dispatched(kWmUser + 2, 0));
  EXPECT_TRUE(Dispatched(kWmUser + 3, 0));
  // A key that passes is translated into its character; a consumed one is neither translated nor dispatched.
  EXPECT_TRUE(Dispatched(kWmKeyDown, 'A'));
  EXPECT_TRUE(Dispatched(kWmChar, u'a'));
  EXPECT_FALSE(Dispatched(kWmKeyDown, 'B'));
  EXPECT_FALSE(Dispatched(kWmChar, u'b'));

  // A removed filter is not asked any more.
  app_.RemoveMessageFilter(&last);
  log.clear();
  PostMessageW(window, kWmUser + 2, 0, 0);
  // Each Run needs a quit of its own, and the same loop can be run again after one has ended it.
  // Message + 2 now passes the remaining filter and arrives at the window.
  PostQuitMessage(0);
  loop_.Run();
  EXPECT_EQ(log, std::vector<std::string>{Entry("first", kWmUser + 2, 0)});
  EXPECT_TRUE(Dispatched(kWmUser + 2, 0));

  DestroyWindow(window);
  UnregisterClassW(u"LoopFilterTest");
}

TEST_F(MessageLoop, AFilterMayRemoveFiltersWhileItIsAsked) {
  const HWND target = RegisterWindow(RecordingProc);
  std::vector<std::string> log;
  Filter bottom("bottom", &log, [](const MSG&) { return false; });
  Filter middle("middle", &log, [](const MSG&) { return false; });
  // The rule is made before its filter exists, so it captures this variable by reference. It must
  // be set before the loop runs.
  Filter* self = nullptr;
  Filter top("top", &log, [&](const MSG&) {
    // A window closing on a key takes its own filter and another one with it.
    app_.RemoveMessageFilter(self);
    // Two filters leave the list while the loop is walking it. The walk must neither ask the
    // removed middle one nor skip the bottom one.
    app_.RemoveMessageFilter(&middle);
    return false;
  });
  self = &top;
  app_.AddMessageFilter(&bottom);
  app_.AddMessageFilter(&middle);
  app_.AddMessageFilter(&top);

  PostMessageW(target, kWmUser + 5, 0, 0);
  PostMessageW(target, kWmUser + 6, 0, 0);
  PostQuitMessage(0);
  loop_.Run();
  // Message + 5 is seen by top and bottom, + 6 by bottom alone.
  EXPECT_EQ(log, (std::vector<std::string>{Entry("top", kWmUser + 5, 0), Entry("bottom", kWmUser + 5, 0),
                                           Entry("bottom", kWmUser + 6, 0)}));
  EXPECT_TRUE(Dispatched(kWmUser + 5, 0));
  UnregisterWindow(target);
}

TEST_F(MessageLoop, FiltersGoToTheCallingThreadsLoopOnly) {
  std::vector<std::string> log;
  Filter filter("filter", &log, [](const MSG&) { return false; });
  std::thread other([&] {
    // This thread has no loop: nothing is added anywhere.
    app_.AddMessageFilter(&filter);
  });
  // Joined before anything is posted, so the attempt to add the filter is over when this thread's
  // loop runs.
  other.join();
  const HWND target = RegisterWindow(RecordingProc);
  PostMessageW(target, kWmUser + 7, 0, 0);
  PostQuitMessage(0);
  loop_.Run();
  EXPECT_TRUE(log.empty());
  UnregisterWindow(target);
}

// Records each idle call with the message dispatched last before it.
class IdleLoop : public CUIMessageLoop {
 public:
  bool OnIdle(int count) override {
    // Recorded before the rule runs, so calls.size() in the rule already counts the current call.
    calls.push_back({count, lastMessage});
    return step(count);
  }
  struct Call {
    int count;
    UINT lastMessage;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  UINT lastMessage = 0;
  // Must be set before Run, since calling an empty std::function throws.
  std::function<bool(int)> step;
};

TEST(IdleProcessing, RearmedByIdleMessagesOnly) {
  uiapptest::TestApp app;
  ASSERT_TRUE(app.Init(ProgramModule()));
  IdleLoop loop;
  ASSERT_TRUE(app.AddMessageLoop(&loop));
  const HWND target = RegisterWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    loop.lastMessage = msg;
    return 0;
  });

  // Messages that arrive steadily without anything happening, then one that is activity, each
  // after the queue has run empty.
  std::thread poster;
  // The first two calls have the counts 0 and 1 and ask for another. The third, with count 2,
  // starts the poster and lets idling rest. A fourth can come only if a message rearms it, and it
  // quits the loop.
  loop.step = [&](int count) {
    if (loop.calls.size() == 3) {
      poster = std::thread([target] {
        // The first four must not rearm idle processing and the fifth must. The pause lets the
        // queue run empty after each, so a wrongly counted message would show up as the fourth
        // call, with itself as the last message.
        for (UINT message : {kWmMouseMove, kWmPaint, kWmNcMouseMove, WM_SYSTIMER, kWmUser + 9}) {
          Sleep(60);
          PostMessageW(target, message, 0, 0);
        }
      });
      return false;
    }
    if (loop.calls.size() == 4) {
      PostQuitMessage(9);
      return false;
    }
    return count < 2;
  };
  EXPECT_EQ(loop.Run(), 9);
  poster.join();

  // The zeros in the first three calls mean that nothing had been dispatched yet. In the fourth
  // the count starts again from 0.
  const std::vector<IdleLoop::Call> expected = {{0, 0}, {1, 0}, {2, 0}, {0, kWmUser + 9}};
  EXPECT_EQ(loop.calls, expected);
  app.RemoveMessageLoop();
  UnregisterWindow(target);
}

TEST(IdleProcessing, WhichMessagesAreActivity) {
  struct Case {
    UINT message;
    bool idle;
  };
  // Moves, paints and the system timer arrive without the user doing anything of note, so they do
  // not count. An ordinary timer does, and so does the mouse leaving, though its moves do not.
  const Case cases[] = {
      {kWmPaint, false},      {kWmNcMouseMove, false}, {WM_SYSTIMER, false}, {kWmMouseMove, false},
      {kWmTimer, true},       {kWmKeyDown, true},      {kWmLButtonDown, true}, {kWmNull, true},
      {kWmUser + 11, true},   {kWmMouseLeave, true},
  };
  for (const Case& c : cases) {
    MSG msg;
    msg.message = c.message;
    EXPECT_EQ(CUIMessageLoop::IsIdleMessage(msg), c.idle) << std::hex << c.message;
  }
}

class CountingHandler : public norui::IUIIdleHandler {
 public:
  CountingHandler(int id, std::vector<int>* order, std::function<void()> also = {})
      : id_(id), order_(order), also_(std::move(also)) {}
  void OnIdle() override {
    order_->push_back(id_);
    // The extra action runs after the id is noted, so a handler that changes the list has already
    // left its mark in the order.
    if (also_) also_();
  }

 private:
  int id_;
  std::vector<int>* order_;
  std::function<void()> also_;
};

TEST(IdleProcessing, HandlersRunInOrderAndIdleEnds) {
  CUIMessageLoop loop;
  std::vector<int> order;
  CountingHandler one(1, &order);
  CountingHandler three(3, &order);
  // Handler two removes three before its turn in the same pass, so three must not be called even
  // though it was in the list when the pass began.
  CountingHandler two(2, &order, [&] { loop.RemoveIdleHandler(&three); });
  loop.AddIdleHandler(&one);
  loop.AddIdleHandler(&two);
  loop.AddIdleHandler(&three);
  // Adding a handler again changes nothing; a second entry would make the order 1, 2, 1.
  loop.AddIdleHandler(&one);
  // The result is false even for the first call, so the plain loop runs its handlers once and then
  // waits for the next activity.
  EXPECT_FALSE(loop.OnIdle(0));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  order.clear();
  loop.RemoveIdleHandler(&one);
  EXPECT_FALSE(loop.OnIdle(1));
  EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(MessageLoops, OnePerThread) {
  uiapptest::TestApp app;
  CUIMessageLoop mine;
  CUIMessageLoop theirs;
  // No table before Init.
  EXPECT_FALSE(app.AddMessageLoop(&mine));
  EXPECT_EQ(app.GetMessageLoop(std::this_thread::get_id()), nullptr);

  ASSERT_TRUE(app.Init(ProgramModule()));
  EXPECT_FALSE(app.RemoveMessageLoop());
  EXPECT_TRUE(app.AddMessageLoop(&mine));
  // A thread that has a loop is refused a second one, and the first stays in the table.
  EXPECT_FALSE(app.AddMessageLoop(&theirs));
  EXPECT_EQ(app.GetMessageLoop(std::this_thread::get_id()), &mine);

  std::thread::id otherId;
  // removedAgain starts as true, so the check for false below can pass only if the second removal
  // really ran and was refused.
  bool added = false, removed = false, removedAgain = true;
  CUIMessageLoop* seenFromThere = nullptr;
  std::thread other([&] {
    otherId = std::this_thread::get_id();
    added = app.AddMessageLoop(&theirs);
    seenFromThere = app.GetMessageLoop(otherId);
    removed = app.RemoveMessageLoop();
    removedAgain = app.RemoveMessageLoop();
  });
  // The join orders the other thread's writes before the reads below, so these plain variables
  // need no lock.
  other.join();
  EXPECT_TRUE(added);
  EXPECT_EQ(seenFromThere, &theirs);
  EXPECT_TRUE(removed);
  EXPECT_FALSE(removedAgain);
  EXPECT_EQ(app.GetMessageLoop(otherId), nullptr);
  // The other thread's removal went by its own id, so this thread's entry is untouched.
  EXPECT_EQ(app.GetMessageLoop(std::this_thread::get_id()), &mine);

  // Term drops the table.
  app.Term();
  EXPECT_EQ(app.GetMessageLoop(std::this_thread::get_id()), nullptr);
  EXPECT_FALSE(app.RemoveMessageLoop());
  EXPECT_FALSE(app.AddMessageLoop(&mine));
}

TEST(MessageLoops, ThreadsRegisterAtTheSameTime) {
  uiapptest::TestApp app;
  ASSERT_TRUE(app.Init(ProgramModule()));
  constexpr int kThreads = 4;
  std::vector<CUIMessageLoop> loops(kThreads);
  // Each thread writes its own element and the vector does not grow, so no lock is needed.
  // Elements of a vector<bool> would share bytes, which makes int the right type here.
  std::vector<int> ok(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop goes on changing i while the threads run.
    threads.emplace_back([&, i] {
      for (int round = 0; round < 200; ++round) {
        // A round adds 1 if registering, finding and removing all succeed, so 200 good rounds give
        // 200. A failed lookup skips the removal, and the next registration is then refused as
        // well.
        ok[i] += app.AddMessageLoop(&loops[i]) && app.GetMessageLoop(std::this_thread::get_id()) == &loops[i] &&
                 app.RemoveMessageLoop();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(ok[i], 200) << i;
}

}  // namespace
