#pragma once
// The entry point for downloads: a pool of five workers and the window that gets every
// notification. A download is known by its id while its task is queued or running.
#include <chrono>
#include <string_view>

#include "download/lib_thread_pool.h"
#include "platform/messages.h"

class CDownMgr {
 public:
  static constexpr int kWorkers = 5;

  CDownMgr();
  // Shuts the pool down: running downloads are stopped before their next block and waited for.
  virtual ~CDownMgr();
  CDownMgr(const CDownMgr&) = delete;
  CDownMgr& operator=(const CDownMgr&) = delete;

  // Keeps the window and starts the workers: the pool's result (1).
  int Init(platform::HWND window);
  // Creates the destination's folder chain, then queues a download, unless one with the same id
  // (any ASCII letter case) is queued or running: that one goes on as it is, with its pause flag
  // cleared. message is the window message number of the new download's notifications.
  void AddTask(std::u16string_view id, platform::UINT message, std::u16string_view url, std::u16string_view destination);
  // Stops the running downloads, waits for the workers and drops the queued ones.
  void Shutdown();
  // Shutdown with the wait for the workers bounded (CLibThreadPool::ShutdownWithin): false when some
  // are still busy, and the manager must then outlive them.
  bool ShutdownWithin(std::chrono::milliseconds bound);

  CLibThreadPool& GetPool() { return pool_; }

 private:
  platform::HWND window_ = nullptr;
  CLibThreadPool pool_;
};
