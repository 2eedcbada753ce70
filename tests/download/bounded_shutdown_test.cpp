// The pool's shutdown with a bounded wait: workers that leave are joined, a worker stuck in a task
// that does not hear Stop is left running once the bound has passed.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "download/down_mgr.h"
#include "download/lib_thread_pool.h"

namespace {

using namespace std::chrono_literals;

// A task that leaves Run only when the test opens its gate, or, when it hears Stop, on Stop.
class GateTask : public CLibThreadTask {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool open = false;
    bool stopped = false;
    bool released = false;

    bool WaitUntilStarted() {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, 30s, [&] { return started; });
    }
    void Open() {
      std::lock_guard lock(mutex);
      open = true;
      changed.notify_all();
    }
  };

  GateTask(Gate& gate, bool hearsStop) : gate_(gate), hearsStop_(hearsStop) { SetName(u"gate"); }

  int32_t Run() override {
    std::unique_lock lock(gate_.mutex);
    gate_.started = true;
    gate_.changed.notify_all();
    gate_.changed.wait(lock, [&] { return gate_.open || (hearsStop_ && gate_.stopped); });
    return 0;
  }
  int32_t Stop() override {
    std::lock_guard lock(gate_.mutex);
    gate_.stopped = true;
    gate_.changed.notify_all();
    return 0;
  }
  void OnRelease() override {
    {
      std::lock_guard lock(gate_.mutex);
      gate_.released = true;
    }
    delete this;
  }

 private:
  Gate& gate_;
  bool hearsStop_;
};

TEST(BoundedShutdown, WorkersThatLeaveAreJoinedWithinTheBound) {
  struct Case {
    const char* what;
    bool withTask;
  } cases[] = {{"idle workers", false}, {"a task that hears Stop", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLibThreadPool pool;
    ASSERT_EQ(pool.Init(3), 1);
    GateTask::Gate gate;
    if (c.withTask) {
      ASSERT_EQ(pool.AddTask(new GateTask(gate, true)), 1);
      ASSERT_TRUE(gate.WaitUntilStarted());
    }
    // Generous: the workers leave at once, however busy the machine is.
    EXPECT_TRUE(pool.ShutdownWithin(30s));
    EXPECT_EQ(pool.LiveWorkers(), 0);
    EXPECT_EQ(gate.released, c.withTask);
    GateTask late(gate, true);
    EXPECT_EQ(pool.AddTask(&late), 0) << "the pool is shut down";
  }
}

TEST(BoundedShutdown, AWorkerDeafToStopIsLeftRunningOnceTheBoundHasPassed) {
  CDownMgr manager;
  ASSERT_EQ(manager.Init(nullptr), 1);
  GateTask::Gate gate;
  ASSERT_EQ(manager.GetPool().AddTask(new GateTask(gate, false)), 1);
  ASSERT_TRUE(gate.WaitUntilStarted());

  EXPECT_FALSE(manager.ShutdownWithin(100ms));
  EXPECT_EQ(manager.GetPool().LiveWorkers(), 1);
  {
    std::lock_guard lock(gate.mutex);
    EXPECT_TRUE(gate.stopped) << "the task was asked to stop";
    EXPECT_FALSE(gate.released);
  }

  // Once the task ends, the worker leaves and the pool can be released as usual.
  gate.Open();
  manager.Shutdown();
  EXPECT_EQ(manager.GetPool().LiveWorkers(), 0);
  EXPECT_TRUE(gate.released);
}

}  // namespace
