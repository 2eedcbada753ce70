#pragma once
// A fixed set of worker threads that take queued tasks in the order they were added and run each
// once. The pool owns a task from AddTask until it releases it.
#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "download/lib_thread_task.h"

class CLibThreadPool {
 public:
  CLibThreadPool();
  // Shuts the pool down (see Shutdown).
  ~CLibThreadPool();
  CLibThreadPool(const CLibThreadPool&) = delete;
  CLibThreadPool& operator=(const CLibThreadPool&) = delete;

  // Starts count workers: 1, also when no thread could be started; 0 when count <= 0 or the pool
  // is already started.
  int Init(int count);
  // Queues the task and wakes one worker: 1; 0 when the pool is not started or task is null (the
  // task then stays the caller's).
  int AddTask(CLibThreadTask* task);
  // The first queued or running task whose name matches without regard to ASCII letter case; null
  // when none does, the pool is not started or name is null.
  CLibThreadTask* FindTask(const char16_t* name);
  // The same, among the tasks that accept answers true for.
  CLibThreadTask* FindTask(const char16_t* name, const std::function<bool(CLibThreadTask&)>& accept);

  // Ends the pool: workers take no further task, running tasks are asked to Stop, the call waits
  // for every worker to leave, then releases the tasks that were never taken. The pool can be
  // started again afterwards.
  void Shutdown();
  // Shutdown with a bounded wait: asks the running tasks to stop and the workers to leave, and waits
  // at most bound for them. True when every worker has left; the pool is then shut down as by
  // Shutdown. False when some still run their task: they are left running, and the pool, with
  // whatever their tasks use, must outlive them, so the caller ends the process without releasing
  // it.
  bool ShutdownWithin(std::chrono::milliseconds bound);

  // Holds the tasks lock (recursive, so FindTask may run under it) for look-up-then-change steps.
  std::unique_lock<std::recursive_mutex> LockTasks();

  int LiveWorkers() const { return liveWorkers_.load(); }
  int BusyWorkers() const { return busyWorkers_.load(); }

 private:
  struct Worker {
    std::thread thread;
    CLibThreadPool* pool = nullptr;
  };

  static void WorkerProc(Worker* record);
  // Stops the running tasks and tells the workers to take no further one.
  void AskWorkersToLeave();
  // Waits for the quit signal or a task count; false for quit.
  bool WaitForWork();

  std::mutex workersLock_;
  std::vector<std::unique_ptr<Worker>> workers_;

  std::recursive_mutex tasksLock_;
  std::vector<CLibThreadTask*> tasks_;
  bool stopping_ = false;  // guarded by tasksLock_: set by Shutdown before it stops the running tasks

  // The task semaphore and the quit event share one mutex so that a worker waits for either.
  std::mutex signalLock_;
  std::condition_variable signal_;
  int64_t taskCount_ = 0;
  bool quit_ = false;
  // Workers that have left their loop, counted under signalLock_ and announced on left_.
  size_t leftWorkers_ = 0;
  std::condition_variable left_;

  std::atomic<int> liveWorkers_{0};
  std::atomic<int> busyWorkers_{0};
  std::atomic<int> started_{0};
};
