#include "ui/core/std_timer.h"

#include <chrono>
#include <optional>

#include "platform/tick.h"

namespace norui {

CStdTimer::~CStdTimer() { Stop(); }

bool CStdTimer::Start(FireCallback callback) {
  if (callback == nullptr || thread_.joinable()) return false;
  {
    std::lock_guard lock(lock_);
    callback_ = callback;
    stop_ = false;
    woken_ = false;
  }
  thread_ = std::thread(&CStdTimer::ThreadMain, this);
  return true;
}

void CStdTimer::Stop() {
  {
    std::lock_guard lock(lock_);
    stop_ = true;
    records_.clear();
    WakeLocked();
  }
  if (thread_.joinable()) thread_.join();
}

bool CStdTimer::Add(platform::HWND window, uint32_t id, uint32_t period, CUIApp* application) {
  std::lock_guard lock(lock_);
  const int index = FindLocked(window, id);
  if (index >= 0) {
    records_[index].period = period;
    // The thread may be sleeping towards the old period's due time.
    WakeLocked();
    return false;
  }
  records_.push_back(Record{id, window, application, period, platform::GetTickCount()});
  WakeLocked();
  return true;
}

bool CStdTimer::Remove(platform::HWND window, uint32_t id) {
  std::lock_guard lock(lock_);
  const int index = FindLocked(window, id);
  if (index >= 0) records_.erase(records_.begin() + index);
  WakeLocked();
  return index >= 0;
}

uint64_t CStdTimer::Scans() const {
  std::lock_guard lock(lock_);
  return scans_;
}

int CStdTimer::FindLocked(platform::HWND window, uint32_t id) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].window == window && records_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void CStdTimer::WakeLocked() {
  woken_ = true;
  wakeEvent_.notify_one();
}

void CStdTimer::ThreadMain() {
  std::unique_lock lock(lock_);
  while (!stop_) {
    ++scans_;
    // Read under the lock, so that no record was made after this moment and the elapsed time
    // can be taken modulo the wrapping tick count.
    const uint32_t now = platform::GetTickCount();
    std::optional<uint32_t> wait;  // none: until woken
    bool fired = false;
    for (size_t i = records_.size(); i-- > 0;) {
      Record& record = records_[i];
      const uint32_t elapsed = TicksSince(now, record.lastFire);
      if (elapsed >= record.period) {
        record.lastFire = now;
        callback_(record.window, record.id, record.application);
        fired = true;
        break;
      }
      const uint32_t left = record.period - elapsed;
      if (!wait || left < *wait) wait = left;
    }
    if (fired) {
      // Lets the window thread add or kill timers between two firings.
      lock.unlock();
      lock.lock();
      continue;
    }
    const auto woken = [this] { return woken_ || stop_; };
    if (wait) {
      wakeEvent_.wait_for(lock, std::chrono::milliseconds(*wait), woken);
    } else {
      wakeEvent_.wait(lock, woken);
    }
    woken_ = false;
  }
}

}  // namespace norui
