/*
 * Runs queued tasks on a set of worker threads started by Init. AddTask appends to the list and
 * raises a count; a worker waits for the count, claims the first task in state 0 by setting state
 * 1, runs it and takes it off the list. tasksLock_ guards the list and the claims, signalLock_ the
 * count, the quit flag and the number of workers that left. Shutdown stops running tasks, joins
 * the workers and empties the list.
 */
#include "download/lib_thread_pool.h"

#include <algorithm>

#include "platform/strings.h"

CLibThreadPool::CLibThreadPool() = default;

CLibThreadPool::~CLibThreadPool() { Shutdown(); }

int CLibThreadPool::Init(int count) {
  if (count <= 0 || started_.load()) return 0;
  liveWorkers_ = 0;
  busyWorkers_ = 0;
  {
    std::lock_guard lock(signalLock_);
    taskCount_ = 0;
    quit_ = false;
    leftWorkers_ = 0;
  }
  {
    std::lock_guard lock(tasksLock_);
    stopping_ = false;
  }
  {
    std::lock_guard lock(workersLock_);
    for (int i = 0; i < count; ++i) {
      auto record = std::make_unique<Worker>();
      record->pool = this;
      try {
        record->thread = std::thread(&CLibThreadPool::WorkerProc, record.get());
      } catch (const std::system_error&) {
        continue;  // a worker that cannot start is skipped
      }
      workers_.push_back(std::move(record));
    }
  }
  started_ = 1;
  return 1;
}

int CLibThreadPool::AddTask(CLibThreadTask* task) {
  if (!started_.load() || !task) return 0;
  {
    std::lock_guard lock(tasksLock_);
    tasks_.push_back(task);
  }
  {
    // Raised only after the task is in the list, so that a worker woken by the count can find it
    // there.
    std::lock_guard lock(signalLock_);
    ++taskCount_;
  }
  signal_.notify_one();
  return 1;
}

CLibThreadTask* CLibThreadPool::FindTask(const char16_t* name) {
  return FindTask(name, [](CLibThreadTask&) { return true; });
}

CLibThreadTask* CLibThreadPool::FindTask(const char16_t* name, const std::function<bool(CLibThreadTask&)>& accept) {
  if (!started_.load() || !name) return nullptr;
  std::lock_guard lock(tasksLock_);
  for (CLibThreadTask* task : tasks_) {
    if (task && platform::EqualsIgnoreCaseAscii(task->GetName(), name) && accept(*task)) return task;
  }
  return nullptr;
}

std::unique_lock<std::recursive_mutex> CLibThreadPool::LockTasks() {
  // The mutex is recursive, so a caller holding this lock can still call FindTask, which locks
  // again.
  return std::unique_lock<std::recursive_mutex>(tasksLock_);
}

void CLibThreadPool::AskWorkersToLeave() {
  {
    std::lock_guard lock(tasksLock_);
    // Set under the lock that guards claims: a task is either already in state 1 and gets Stop
    // below, or is no longer claimed.
    stopping_ = true;
    for (CLibThreadTask* task : tasks_) {
      if (task && task->GetState() == 1) task->Stop();
    }
  }
  {
    std::lock_guard lock(signalLock_);
    quit_ = true;
  }
  signal_.notify_all();
}

bool CLibThreadPool::ShutdownWithin(std::chrono::milliseconds bound) {
  if (!started_.load()) return true;
  size_t workers = 0;
  {
    std::lock_guard lock(workersLock_);
    workers = workers_.size();
  }
  AskWorkersToLeave();
  {
    std::unique_lock lock(signalLock_);
    // On a timeout started_ stays set and the threads stay in workers_, so a later Shutdown can
    // still join them.
    if (!left_.wait_for(lock, bound, [&] { return leftWorkers_ >= workers; })) return false;
  }
  Shutdown();  // every worker has left: the joins return at once
  return true;
}

void CLibThreadPool::Shutdown() {
  // The exchange lets one caller through; a repeated call, such as the destructor's, returns here.
  if (!started_.exchange(0)) return;
  AskWorkersToLeave();
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard lock(workersLock_);
    workers.swap(workers_);
  }
  // Joined before tasksLock_ is taken: a worker needs that lock to finish its task, so holding it
  // here would deadlock.
  for (auto& worker : workers) worker->thread.join();
  std::lock_guard lock(tasksLock_);
  std::vector<CLibThreadTask*> untaken;
  untaken.swap(tasks_);
  for (CLibThreadTask* task : untaken) {
    if (task) task->SetState(0);
  }
}

bool CLibThreadPool::WaitForWork() {
  std::unique_lock lock(signalLock_);
  signal_.wait(lock, [this] { return quit_ || taskCount_ > 0; });
  if (quit_) return false;  // quit is looked at first, as it comes first in the wait list
  --taskCount_;
  return true;
}

void CLibThreadPool::WorkerProc(Worker* record) {
  if (!record || !record->pool) return;
  CLibThreadPool& pool = *record->pool;
  ++pool.liveWorkers_;
  while (pool.WaitForWork()) {
    CLibThreadTask* taken = nullptr;
    {
      std::lock_guard lock(pool.tasksLock_);
      for (CLibThreadTask* task : pool.tasks_) {
        if (pool.stopping_) break;  // a count taken just before the shutdown starts nothing new
        if (task && task->GetState() == 0) {
          task->SetState(1);
          taken = task;
          break;
        }
      }
    }
    if (!taken) continue;  // a count that finds no waiting task is used up without effect
    ++pool.busyWorkers_;
    // Runs without the lock, so that other threads can find, add and stop tasks meanwhile.
    taken->Run();
    {
      std::lock_guard lock(pool.tasksLock_);
      // Searched afresh, as the list may have changed during Run.
      const auto it = std::find(pool.tasks_.begin(), pool.tasks_.end(), taken);
      if (it != pool.tasks_.end()) pool.tasks_.erase(it);
      taken->SetState(0);
    }
    --pool.busyWorkers_;
  }
  --pool.liveWorkers_;
  std::lock_guard lock(pool.signalLock_);
  ++pool.leftWorkers_;
  pool.left_.notify_all();
}
