#pragma once
// The library's one timer thread: it serves every control timer of every window and turns each due
// timer into a call of the fire callback, which posts the timer message to the window. The thread
// sleeps until the nearest due time or until a timer is added or killed, fires at most one timer per
// scan, and a timer fires again only after its full period since its last firing, so a busy window
// thread delays its timer messages but never receives a pile of them.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/messages.h"

namespace norui {

class CUIApp;

class CStdTimer {
 public:
  // Runs on the timer thread with the timer lock held: it must only post, never call back into the timer.
  using FireCallback = void (*)(platform::HWND window, uint32_t id, CUIApp* application);

  CStdTimer() = default;
  virtual ~CStdTimer();
  CStdTimer(const CStdTimer&) = delete;
  CStdTimer& operator=(const CStdTimer&) = delete;

  // Starts the thread; false when it runs already.
  bool Start(FireCallback callback);
  // Deletes every timer, wakes the thread and waits until it has ended.
  void Stop();
  // A new timer for (window, id), first due one period from now. For an existing one only the period
  // is replaced (its last firing stays) and the result is false.
  bool Add(platform::HWND window, uint32_t id, uint32_t period, CUIApp* application);
  // False when there is no such timer. Wakes the thread either way.
  bool Remove(platform::HWND window, uint32_t id);

  // How many times the thread has looked at its timers, for watching it work.
  uint64_t Scans() const;

  // Milliseconds from last to now on the wrapping 32-bit tick clock, for now taken at or after last.
  static uint32_t TicksSince(uint32_t now, uint32_t last) { return now - last; }

 private:
  struct Record {
    uint32_t id;
    platform::HWND window;
    CUIApp* application;
    uint32_t period;
    uint32_t lastFire;
  };

  void ThreadMain();
  // Index of the record for (window, id), or -1. Callers hold the lock.
  int FindLocked(platform::HWND window, uint32_t id) const;
  void WakeLocked();

  FireCallback callback_ = nullptr;
  mutable std::mutex lock_;
  std::condition_variable wakeEvent_;
  bool woken_ = false;
  bool stop_ = false;
  uint64_t scans_ = 0;
  std::vector<Record> records_;
  std::thread thread_;
};

}  // namespace norui
