#include "app/single_instance.h"

#include "platform/instance_lock.h"

namespace {

// Never released explicitly: the lock is the process's for as long as it runs, and ends at exit.
platform::InstanceLock& ProcessLock() {
  static platform::InstanceLock lock;
  return lock;
}

}  // namespace

bool IsAnotherInstanceRunning() {
  const std::u16string name = platform::CurrentUserName() + u"_VeskBrowser_Upgrade";
  platform::InstanceLock& lock = ProcessLock();
  if (lock.Create(name) != platform::InstanceLock::Result::kAlreadyExists) return false;
  lock.RequestActivation();
  return true;
}

void SetInstanceActivationHandler(std::function<void()> handler) {
  ProcessLock().SetActivationHandler(std::move(handler));
}
