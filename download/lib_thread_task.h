#pragma once
// The unit of background work that a CLibThreadPool queues, runs once on a worker and releases.
#include <cstdint>
#include <string>
#include <string_view>

class CLibThreadTask {
 public:
  static constexpr size_t kNameUnits = 256;  // terminator included

  CLibThreadTask();
  virtual ~CLibThreadTask();
  CLibThreadTask(const CLibThreadTask&) = delete;
  CLibThreadTask& operator=(const CLibThreadTask&) = delete;

  // Keeps at most 255 characters.
  virtual void SetName(std::u16string_view name);
  virtual std::u16string GetName() const;
  // 0: waiting in the queue or released; 1: taken by a worker.
  virtual int32_t GetState() const;
  // Setting 0 then calls OnRelease.
  virtual void SetState(int32_t value);
  virtual int32_t Run();
  virtual int32_t Stop();
  // Called once the pool has finished with the task, with the pool's tasks lock held: it must not
  // call back into the pool. A task the pool owns deletes itself here.
  virtual void OnRelease();

 private:
  int32_t state_ = 0;
  char16_t name_[kNameUnits] = {};
};
