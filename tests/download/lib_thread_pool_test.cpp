/*
 * Tests the thread pool and its task base class with tasks that block until the test lets them go.
 * A Board shared by the test and the workers records who started and who was released, and the
 * tests wait for those counts instead of sleeping, so they don't depend on thread timing. Each
 * Board is declared before its pool and so is destroyed after it, because tasks still write to the
 * Board while the pool releases them.
 */
#include "download/lib_thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Shared record of what the test tasks did, and a gate that holds each task in Run until opened.
struct Board {
  // Guards every field below and also the stopped_ flag of the tasks.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> started;
  std::vector<int> released;
  std::vector<int> open;  // tasks allowed to leave Run
  int running = 0;
  // Highest value running has reached, which shows whether the limit on workers was ever exceeded.
  int mostRunning = 0;

  // The condition runs with the mutex held, so it may read the fields directly but must not call
  // Open. After 30 seconds without success the result is false, so a stuck pool fails the test
  // instead of hanging it.
  bool WaitFor(const std::function<bool()>& condition) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 30s, condition);
  }
  // An id stays in the list, so a gate may be opened before its task has started. All waiters are
  // woken because the test and the tasks share one condition variable, and a single wake-up could
  // reach the wrong one.
  void Open(int id) {
    std::lock_guard lock(mutex);
    open.push_back(id);
    changed.notify_all();
  }
};

class GatedTask : public CLibThreadTask {
 public:
  // The name is built from one digit, such as Task1 for id 1, so ids have to stay within 0 to 9.
  GatedTask(Board& board, int id) : board_(board), id_(id) { SetName(u"Task" + std::u16string(1, u'0' + id)); }

  int32_t Run() override {
    std::unique_lock lock(board_.mutex);
    board_.started.push_back(id_);
    board_.mostRunning = std::max(board_.mostRunning, ++board_.running);
    board_.changed.notify_all();
    // Waiting gives the mutex back, which lets other tasks enter Run and the test look at the
    // Board while this one is held.
    board_.changed.wait(lock, [&] { return stopped_ || std::find(board_.open.begin(), board_.open.end(), id_) != board_.open.end(); });
    --board_.running;
    return 0;
  }
  // Called while Run is blocked on another thread. The flag is set under the mutex that Run waits
  // with, so the wake-up can't be missed.
  int32_t Stop() override {
    std::lock_guard lock(board_.mutex);
    stopped_ = true;
    board_.changed.notify_all();
    return 0;
  }
  // Owned by the pool: records the release, then deletes itself.
  void OnRelease() override {
    {
      // The id is recorded while the object still exists. A test woken by this may go on before
      // the delete has happened.
      std::lock_guard lock(board_.mutex);
      board_.released.push_back(id_);
      board_.changed.notify_all();
    }
    delete this;
  }

 private:
  Board& board_;
  const int id_;
  bool stopped_ = false;  // guarded by board_.mutex
};

TEST(LibThreadPool, RefusesWorkUntilStarted) {
  for (int count : {0, -1}) {
    CLibThreadPool pool;
    EXPECT_EQ(pool.Init(count), 0);
    // AddTask refuses this task, so it stays the caller's and may live on the stack.
    CLibThreadTask task;
    task.SetName(u"a");
    EXPECT_EQ(pool.AddTask(&task), 0);
    EXPECT_EQ(pool.FindTask(u"a"), nullptr);
    EXPECT_EQ(pool.LiveWorkers(), 0);
  }
  CLibThreadPool pool;
  ASSERT_EQ(pool.Init(2), 1);
  EXPECT_EQ(pool.Init(2), 0);  // already started
  EXPECT_EQ(pool.AddTask(nullptr), 0);
  EXPECT_EQ(pool.FindTask(nullptr), nullptr);
}

TEST(LibThreadPool, RunsFiveAtOnceAndTheRestInOrder) {
  Board board;
  CLibThreadPool pool;
  ASSERT_EQ(pool.Init(5), 1);
  for (int id = 1; id <= 7; ++id) ASSERT_EQ(pool.AddTask(new GatedTask(board, id)), 1);
  ASSERT_TRUE(board.WaitFor([&] { return board.started.size() == 5; }));
  EXPECT_EQ(pool.BusyWorkers(), 5);
  EXPECT_EQ(pool.LiveWorkers(), 5);
  {
    // Five workers may enter Run in any order, so the ids are sorted before comparing.
    std::lock_guard lock(board.mutex);
    std::vector<int> first(board.started);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5}));
  }
  // One gate is opened at a time, with a wait for the next start in between. Opening 3 frees a
  // worker for 6, and opening 1 then frees one for 7, which fixes both the start and the release
  // order checked at the end.
  board.Open(3);
  ASSERT_TRUE(board.WaitFor([&] { return board.started.size() == 6; }));
  board.Open(1);
  ASSERT_TRUE(board.WaitFor([&] { return board.started.size() == 7; }));
  for (int id : {2, 4, 5, 6, 7}) board.Open(id);
  ASSERT_TRUE(board.WaitFor([&] { return board.released.size() == 7; }));
  std::lock_guard lock(board.mutex);
  EXPECT_EQ(board.started[5], 6);
  EXPECT_EQ(board.started[6], 7);
  EXPECT_EQ(board.mostRunning, 5);
  EXPECT_EQ(board.released[0], 3);
  EXPECT_EQ(board.released[1], 1);
}

TEST(LibThreadPool, FindsQueuedAndRunningTasksByNameInAnyCase) {
  Board board;
  CLibThreadPool pool;
  ASSERT_EQ(pool.Init(1), 1);
  auto* running = new GatedTask(board, 1);
  auto* waiting = new GatedTask(board, 2);
  pool.AddTask(running);
  pool.AddTask(waiting);
  ASSERT_TRUE(board.WaitFor([&] { return board.started.size() == 1; }));
  EXPECT_EQ(running->GetState(), 1);
  EXPECT_EQ(waiting->GetState(), 0);
  EXPECT_EQ(pool.FindTask(u"TASK1"), running);
  EXPECT_EQ(pool.FindTask(u"task2"), waiting);
  // The whole name has to match; a common beginning is not enough.
  EXPECT_EQ(pool.FindTask(u"task"), nullptr);
  board.Open(1);
  ASSERT_TRUE(board.WaitFor([&] { return board.released.size() == 1; }));
  // The release is recorded from within OnRelease, so the pool has to drop the task from its
  // lookup before calling that, or the name could still be found here.
  EXPECT_EQ(pool.FindTask(u"Task1"), nullptr);  // released and gone
  ASSERT_TRUE(board.WaitFor([&] { return board.started.size() == 2; }));
  EXPECT_EQ(pool.FindTask(u"Task2"), waiting);
  board.Open(2);
  ASSERT_TRUE(board.WaitFor([&] { return board.released.size() == 2; }));
  EXPECT_EQ(pool.FindTask(u"Task2"), nullptr);
}

TEST(LibThreadPool, ShutdownStopsRunningTasksAndReleasesWaitingOnes) {
  Board board;
  CLibThreadPool pool;
  ASSERT_EQ(pool.Init(2), 1);
  for (int id = 1; id <= 4; ++id) pool.AddTask(new GatedTask(board, id));
  ASSERT_TRUE(board.WaitFor([&] { return board.started.size() == 2; }));
  // No gate was opened, so the two running tasks can leave Run only through Stop. The checks that
  // follow don't wait, so Shutdown must return only after the workers have ended and all four
  // tasks are released.
  pool.Shutdown();
  EXPECT_EQ(pool.LiveWorkers(), 0);
  EXPECT_EQ(pool.BusyWorkers(), 0);
  {
    std::lock_guard lock(board.mutex);
    EXPECT_EQ(board.started.size(), 2u);  // the waiting two never ran
    std::vector<int> released(board.released);
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4}));
  }
  // A refused task is not released by the pool, so the caller deletes it.
  GatedTask* late = new GatedTask(board, 5);
  EXPECT_EQ(pool.AddTask(late), 0);
  delete late;

  ASSERT_EQ(pool.Init(1), 1);  // a shut-down pool starts again
  pool.AddTask(new GatedTask(board, 6));
  board.Open(6);
  // Five releases are the four from the first round and task 6; the refused task was deleted
  // directly and recorded nothing.
  ASSERT_TRUE(board.WaitFor([&] { return board.released.size() == 5; }));
}

TEST(LibThreadTask, KeepsNameAndCallsReleaseOnStateZero) {
  // Counts instead of deleting, because this task lives on the stack.
  struct Counting : CLibThreadTask {
    int releases = 0;
    void OnRelease() override { ++releases; }
  } task;
  EXPECT_EQ(task.GetState(), 0);
  EXPECT_EQ(task.GetName(), u"");
  EXPECT_EQ(task.Run(), 0);
  EXPECT_EQ(task.Stop(), 0);
  // Only setting the state to 0 triggers the release; having 0 as the initial state does not.
  task.SetState(1);
  EXPECT_EQ(task.releases, 0);
  task.SetState(0);
  EXPECT_EQ(task.releases, 1);
  // Names are cut to 255 characters, so 300 become 255, and a shorter name later leaves nothing of
  // the longer one behind.
  task.SetName(std::u16string(300, u'x'));
  EXPECT_EQ(task.GetName(), std::u16string(255, u'x'));
  task.SetName(u"short");
  EXPECT_EQ(task.GetName(), u"short");
}

}  // namespace
