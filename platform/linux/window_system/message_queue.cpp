/*
 * Gives each thread a message queue and each window an owning thread. A post is appended to the
 * owner's queue until that thread fetches it; a send calls the procedure directly on the owner's
 * thread, or from another thread queues a SentItem and waits for its result. Fetching follows a
 * fixed order: the pump, sent messages, posted messages, then quit. g_windowsMutex guards the
 * window table and each queue's mutex its own contents; the two are not held together, and both
 * are released while a window procedure runs.
 */
#include "platform/message_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/linux/window_system/message_pump.h"
#include "platform/tick.h"

namespace platform {
namespace {

struct ThreadQueue;

// Shared by the sending and the receiving thread. msg is complete before the item is queued;
// result and done are guarded by the mutex of the sender's queue, not the receiver's.
struct SentItem {
  MSG msg;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentItem>> sent;
  bool quit = false;
  int exitCode = 0;
  bool closed = false;
  int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

  ~ThreadQueue() {
    if (wakeFd >= 0) close(wakeFd);
  }

  // Callers hold the mutex.
  void Wake() {
    // Both signals are needed, as the owner may be waiting on the condition variable or in poll.
    cv.notify_all();
    if (wakeFd >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
    }
  }
  void DrainWakeIfIdle() {
    // One read clears the eventfd's whole counter, so it has to wait until nothing is left. After
    // three posts, reading it with the first message would hide the other two from a poll loop.
    if (posted.empty() && sent.empty() && !quit && wakeFd >= 0) {
      uint64_t value = 0;
      [[maybe_unused]] ssize_t n = read(wakeFd, &value, sizeof value);
    }
  }
  bool HasWork() const { return !posted.empty() || !sent.empty() || quit; }
};

struct WindowEntry {
  std::shared_ptr<ThreadQueue> owner;
  std::shared_ptr<WindowProc> proc;
};

std::mutex g_windowsMutex;
std::unordered_map<HWND, WindowEntry> g_windows;
uintptr_t g_nextHandle = 0x10000;

void CompleteSent(const std::shared_ptr<SentItem>& item, LRESULT result) {
  // The caller must not hold its own queue's mutex here: two threads completing each other's sends
  // would then block each other.
  std::lock_guard lock(item->sender->mutex);
  item->result = result;
  item->done = true;
  item->sender->Wake();
}

// Ends pending sends to this thread when the thread goes away, so that no sender waits forever.
struct ThreadQueueHolder {
  std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();
  ~ThreadQueueHolder() {
    std::deque<std::shared_ptr<SentItem>> pending;
    {
      std::lock_guard lock(queue->mutex);
      // Set under the same lock as the swap, so another thread's send either lands in pending and
      // is completed below, or sees closed and returns 0.
      queue->closed = true;
      pending.swap(queue->sent);
    }
    for (auto& item : pending) CompleteSent(item, 0);
    std::lock_guard lock(g_windowsMutex);
    for (auto it = g_windows.begin(); it != g_windows.end();) {
      it = it->second.owner == queue ? g_windows.erase(it) : std::next(it);
    }
  }
};

std::shared_ptr<ThreadQueue> CurrentQueue() {
  thread_local ThreadQueueHolder holder;
  return holder.queue;
}

std::shared_ptr<WindowProc> ProcOf(HWND hwnd, std::shared_ptr<ThreadQueue>* owner = nullptr) {
  std::lock_guard lock(g_windowsMutex);
  const auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return nullptr;
  if (owner) *owner = it->second.owner;
  // The shared pointer keeps the procedure alive while it runs, even if it replaces itself or
  // unregisters its window.
  return it->second.proc;
}

LRESULT CallProc(const MSG& msg) {
  const auto proc = ProcOf(msg.hwnd);
  return proc && *proc ? (*proc)(msg.hwnd, msg.message, msg.wParam, msg.lParam) : 0;
}

// Runs every sent message waiting for this thread; the queue's mutex is held on entry and exit.
void HandleSent(ThreadQueue& q, std::unique_lock<std::mutex>& lock) {
  while (!q.sent.empty()) {
    auto item = q.sent.front();
    // Removed before the lock is released, because the procedure may send a message and so enter
    // this loop again on the same queue.
    q.sent.pop_front();
    lock.unlock();
    const LRESULT result = CallProc(item->msg);
    CompleteSent(item, result);
    lock.lock();
  }
}

bool TakePosted(ThreadQueue& q, MSG* msg, bool remove) {
  if (!q.posted.empty()) {
    *msg = q.posted.front();
    if (remove) q.posted.pop_front();
    q.DrainWakeIfIdle();
    return true;
  }
  // Quit is a flag, not a queued message, so kWmQuit appears only once the posted messages are
  // gone. A peek that does not remove leaves the flag set.
  if (q.quit) {
    *msg = MSG{nullptr, kWmQuit, static_cast<WPARAM>(q.exitCode), 0, GetTickCount()};
    if (remove) q.quit = false;
    q.DrainWakeIfIdle();
    return true;
  }
  q.DrainWakeIfIdle();
  return false;
}

std::atomic<MessagePump*> g_pump{nullptr};

// Lets the pump turn waiting outside events into messages; the queue's mutex is held on entry and exit.
void RunPump(std::unique_lock<std::mutex>& lock) {
  MessagePump* pump = g_pump.load();
  if (!pump) return;
  // Dispatch may post to this same queue, which takes the mutex.
  lock.unlock();
  pump->Dispatch();
  lock.lock();
}

// Waits until the queue may have work, the pump's descriptor is readable, the pump's time has come
// or timeoutMs (negative: no limit) ran out. The mutex is held on entry and exit.
void WaitForWork(ThreadQueue& q, std::unique_lock<std::mutex>& lock, int timeoutMs) {
  MessagePump* pump = g_pump.load();
  if (!pump || q.wakeFd < 0) {
    if (timeoutMs < 0) {
      q.cv.wait(lock, [&] { return q.HasWork(); });
    } else {
      q.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return q.HasWork(); });
    }
    return;
  }
  // A wake that comes between this check and poll is not lost, because the eventfd stays readable
  // until it is drained.
  if (q.HasWork()) return;
  const int pumpFd = pump->Fd();
  const int pumpTimeout = pump->TimeoutMs();
  int wait = timeoutMs;
  // The shorter limit wins, and a negative one does not count: 500 with a pump time of 20 gives
  // 20, and so does -1 with 20.
  if (pumpTimeout >= 0 && (wait < 0 || pumpTimeout < wait)) wait = pumpTimeout;
  lock.unlock();
  pollfd fds[2] = {{q.wakeFd, POLLIN, 0}, {pumpFd, POLLIN, 0}};
  poll(fds, pumpFd >= 0 ? 2 : 1, wait);
  lock.lock();
}

}  // namespace

void SetMessagePump(MessagePump* pump) { g_pump = pump; }

HWND RegisterWindow(WindowProc proc) {
  auto owner = CurrentQueue();
  std::lock_guard lock(g_windowsMutex);
  const HWND hwnd = reinterpret_cast<HWND>(g_nextHandle);
  // Handles are not used twice, so an old one does not come to mean a newer window.
  g_nextHandle += 0x10;
  g_windows[hwnd] = WindowEntry{std::move(owner), std::make_shared<WindowProc>(std::move(proc))};
  return hwnd;
}

void UnregisterWindow(HWND hwnd) {
  std::lock_guard lock(g_windowsMutex);
  g_windows.erase(hwnd);
}

bool IsWindow(HWND hwnd) {
  std::lock_guard lock(g_windowsMutex);
  return g_windows.count(hwnd) != 0;
}

bool SetWindowProc(HWND hwnd, WindowProc proc) {
  std::lock_guard lock(g_windowsMutex);
  const auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return false;
  it->second.proc = std::make_shared<WindowProc>(std::move(proc));
  return true;
}

bool PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> owner;
  if (!ProcOf(hwnd, &owner)) return false;
  std::lock_guard lock(owner->mutex);
  if (owner->closed) return false;
  owner->posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount()});
  owner->Wake();
  return true;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> owner;
  const auto proc = ProcOf(hwnd, &owner);
  if (!proc) return 0;
  auto self = CurrentQueue();
  // On the owner's own thread the call bypasses the queue and overtakes messages already posted.
  if (owner == self) return *proc ? (*proc)(hwnd, msg, wParam, lParam) : 0;

  auto item = std::make_shared<SentItem>();
  item->msg = MSG{hwnd, msg, wParam, lParam, GetTickCount()};
  item->sender = self;
  {
    std::lock_guard lock(owner->mutex);
    if (owner->closed) return 0;
    owner->sent.push_back(item);
    owner->Wake();
  }
  // While waiting, answer messages sent to this thread, so that two threads sending to each other
  // do not wait on each other forever.
  std::unique_lock lock(self->mutex);
  while (!item->done) {
    HandleSent(*self, lock);
    if (item->done) break;
    // The wait releases the mutex, which CompleteSent needs in order to set done.
    self->cv.wait(lock, [&] { return item->done || !self->sent.empty(); });
  }
  return item->result;
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard lock(q->mutex);
  q->quit = true;
  q->exitCode = exitCode;
  q->Wake();
}

bool GetMessageW(MSG* msg) {
  auto q = CurrentQueue();
  std::unique_lock lock(q->mutex);
  for (;;) {
    RunPump(lock);
    HandleSent(*q, lock);
    if (TakePosted(*q, msg, true)) return msg->message != kWmQuit;
    WaitForWork(*q, lock, -1);
  }
}

bool PeekMessageW(MSG* msg, bool remove) {
  auto q = CurrentQueue();
  std::unique_lock lock(q->mutex);
  RunPump(lock);
  HandleSent(*q, lock);
  return TakePosted(*q, msg, remove);
}

bool WaitMessage(int timeoutMs) {
  auto q = CurrentQueue();
  std::unique_lock lock(q->mutex);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    RunPump(lock);
    HandleSent(*q, lock);
    if (q->HasWork()) return true;
    // Completing a send also signals the eventfd. Left undrained, that signal would make each poll
    // return at once.
    q->DrainWakeIfIdle();
    int left = -1;
    if (timeoutMs >= 0) {
      // Measured against the fixed deadline, so early wakes do not extend the wait: with 100 ms
      // and a wake after 30, at most 70 remain.
      const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (remaining.count() <= 0) return false;
      left = static_cast<int>(remaining.count());
    }
    WaitForWork(*q, lock, left);
  }
}

LRESULT DispatchMessageW(const MSG& msg) { return msg.hwnd ? CallProc(msg) : 0; }

// The descriptor belongs to the calling thread's queue, which closes it; callers only poll it.
int MessageQueueWakeFd() { return CurrentQueue()->wakeFd; }

}  // namespace platform
