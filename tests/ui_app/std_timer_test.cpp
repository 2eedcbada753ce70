// The timer thread on its own: one record per window and id, waking on changes, stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tick.h"
#include "ui/core/std_timer.h"

namespace {

using norui::CStdTimer;
using platform::HWND;
using namespace std::chrono_literals;

const HWND kWindowA = reinterpret_cast<HWND>(0x1000);
const HWND kWindowB = reinterpret_cast<HWND>(0x2000);

struct Firing {
  HWND window;
  uint32_t id;
};

// What the fire callback saw; the callback is a plain function, so this is shared.
struct Firings {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Firing> seen;

  void Clear() {
    std::lock_guard lock(mutex);
    seen.clear();
  }
  size_t Count(HWND window, uint32_t id) {
    std::lock_guard lock(mutex);
    size_t n = 0;
    for (const Firing& f : seen) n += f.window == window && f.id == id;
    return n;
  }
  size_t Total() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
  // True once (window, id) fired at least n times, false when the time ran out first.
  bool WaitFor(HWND window, uint32_t id, size_t n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] {
      size_t count = 0;
      for (const Firing& f : seen) count += f.window == window && f.id == id;
      return count >= n;
    });
  }
};

Firings g_firings;

void Record(HWND window, uint32_t id, norui::CUIApp*) {
  std::lock_guard lock(g_firings.mutex);
  g_firings.seen.push_back(Firing{window, id});
  g_firings.changed.notify_all();
}

// Waits until the thread has scanned more than `after` times.
bool WaitForScan(const CStdTimer& timer, uint64_t after, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (timer.Scans() <= after) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class StdTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    g_firings.Clear();
    ASSERT_TRUE(timer_.Start(&Record));
  }
  CStdTimer timer_;
};

TEST_F(StdTimer, StartsOnceAndNeedsACallback) {
  EXPECT_FALSE(timer_.Start(&Record));
  CStdTimer other;
  EXPECT_FALSE(other.Start(nullptr));
}

TEST_F(StdTimer, OneRecordPerWindowAndId) {
  EXPECT_TRUE(timer_.Add(kWindowA, 1, 100000, nullptr));
  EXPECT_TRUE(timer_.Add(kWindowA, 2, 100000, nullptr));
  EXPECT_TRUE(timer_.Add(kWindowB, 1, 100000, nullptr));
  EXPECT_FALSE(timer_.Add(kWindowA, 1, 100000, nullptr));

  EXPECT_TRUE(timer_.Remove(kWindowA, 1));
  EXPECT_FALSE(timer_.Remove(kWindowA, 1));
  // The other window's timer with the same id is still there.
  EXPECT_TRUE(timer_.Remove(kWindowB, 1));
  EXPECT_TRUE(timer_.Remove(kWindowA, 2));
}

TEST_F(StdTimer, DuplicateAddReplacesThePeriod) {
  ASSERT_TRUE(timer_.Add(kWindowA, 7, 100000, nullptr));
  // The thread has seen the first period and sleeps towards it; the new one must wake it.
  ASSERT_TRUE(WaitForScan(timer_, 0, 10s));
  ASSERT_FALSE(timer_.Add(kWindowA, 7, 20, nullptr));
  // With the first period it would not fire during the test.
  EXPECT_TRUE(g_firings.WaitFor(kWindowA, 7, 2, 10s));
}

TEST_F(StdTimer, UnknownKillWakesTheThread) {
  // One far-off timer: after the scan its addition caused, the thread sleeps for about 100 s.
  ASSERT_TRUE(timer_.Add(kWindowA, 1, 100000, nullptr));
  ASSERT_TRUE(WaitForScan(timer_, 0, 10s));
  std::this_thread::sleep_for(50ms);
  const uint64_t before = timer_.Scans();

  EXPECT_FALSE(timer_.Remove(kWindowB, 99));
  EXPECT_TRUE(WaitForScan(timer_, before, 10s));
}

TEST_F(StdTimer, AddWakesAThreadWithNothingToDo) {
  // No timers: the thread waits without a time limit until a change.
  ASSERT_TRUE(WaitForScan(timer_, 0, 10s));
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(timer_.Add(kWindowA, 3, 10, nullptr));
  EXPECT_TRUE(g_firings.WaitFor(kWindowA, 3, 1, 10s));
}

TEST_F(StdTimer, KilledTimerStopsFiring) {
  ASSERT_TRUE(timer_.Add(kWindowA, 4, 10, nullptr));
  ASSERT_TRUE(g_firings.WaitFor(kWindowA, 4, 2, 10s));
  ASSERT_TRUE(timer_.Remove(kWindowA, 4));
  const size_t fired = g_firings.Count(kWindowA, 4);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(g_firings.Count(kWindowA, 4), fired);
}

TEST_F(StdTimer, StopEndsTheThreadAndDropsTheTimers) {
  ASSERT_TRUE(timer_.Add(kWindowA, 5, 10, nullptr));
  ASSERT_TRUE(g_firings.WaitFor(kWindowA, 5, 1, 10s));
  timer_.Stop();
  const size_t fired = g_firings.Total();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(g_firings.Total(), fired);
  EXPECT_FALSE(timer_.Remove(kWindowA, 5));

  // The thread can run again after a stop.
  ASSERT_TRUE(timer_.Start(&Record));
  ASSERT_TRUE(timer_.Add(kWindowA, 6, 10, nullptr));
  EXPECT_TRUE(g_firings.WaitFor(kWindowA, 6, 1, 10s));
}

TEST_F(StdTimer, StopReturnsWhileTheThreadWaitsWithoutLimit) {
  ASSERT_TRUE(WaitForScan(timer_, 0, 10s));
  timer_.Stop();
  EXPECT_TRUE(timer_.Start(&Record));
}

TEST_F(StdTimer, ManyTimersAllFire) {
  // Several due at once still fire one per scan, each in turn.
  for (uint32_t id = 1; id <= 20; ++id) ASSERT_TRUE(timer_.Add(kWindowB, id, 15, nullptr));
  for (uint32_t id = 1; id <= 20; ++id) EXPECT_TRUE(g_firings.WaitFor(kWindowB, id, 3, 20s)) << id;
}

TEST(StdTimerTicks, ElapsedAcrossTheWrapOfTheTickCount) {
  struct Case {
    uint32_t now;
    uint32_t last;
    uint32_t elapsed;
  };
  const Case cases[] = {
      {1000, 400, 600},
      {7, 7, 0},
      {5, 0xFFFFFFFB, 10},           // the count wrapped after the last firing
      {0x80000000u, 0x7FFFFFFFu, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CStdTimer::TicksSince(c.now, c.last), c.elapsed) << c.now << " " << c.last;
}

}  // namespace
