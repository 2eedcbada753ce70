#include "app/single_instance.h"

#include "platform/instance_lock.h"

namespace {

// Never released: the lock is the process's for as long as it runs, and the system lets it go when
// the process ends. Not destroyed at exit either, where its listener (a window of its own thread on
// Windows) would be stopped after the message queues' own state is gone.
platform::InstanceLock& ProcessLock() {
  static platform::InstanceLock& lock = *new platform::InstanceLock;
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
