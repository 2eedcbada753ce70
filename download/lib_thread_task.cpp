/*
 * Default behaviour of a task: a bounded, zero-terminated name, a state value, and Run, Stop and
 * OnRelease bodies that do nothing unless a derived class overrides them.
 */
#include "download/lib_thread_task.h"

#include <algorithm>

CLibThreadTask::CLibThreadTask() = default;

CLibThreadTask::~CLibThreadTask() = default;

void CLibThreadTask::SetName(std::u16string_view name) {
  const size_t length = std::min(name.size(), kNameUnits - 1);
  std::copy_n(name.data(), length, name_);
  // Zeroing the whole tail also drops what a longer earlier name left behind.
  std::fill(name_ + length, name_ + kNameUnits, u'\0');
}

std::u16string CLibThreadTask::GetName() const { return std::u16string(name_); }

int32_t CLibThreadTask::GetState() const { return state_; }

void CLibThreadTask::SetState(int32_t value) {
  state_ = value;
  if (value == 0) OnRelease();
}

int32_t CLibThreadTask::Run() { return 0; }

int32_t CLibThreadTask::Stop() { return 0; }

void CLibThreadTask::OnRelease() {}
