#pragma once
// A named lock held by one process at a time, like a named mutex of the session, through which a
// later process can ask the holder to bring its window to the front. A name is seen by the processes
// of the same user that use the same per-user stores: the configuration folder (with the registry
// store) and the data folder, as each process resolves them from its environment. So copies started
// from one login meet, while a process given private folders holds the same name apart from them.
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// The name of the user the process runs as, as the system reports it; empty when it cannot be read.
std::u16string CurrentUserName();

class InstanceLock {
 public:
  enum class Result { kCreated, kAlreadyExists, kFailed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // kAlreadyExists only when a process of the same user with the same per-user folders holds the
  // name; a holder running as another user cannot be asked for anything and counts as kFailed.
  Result Create(const std::u16string& name);

  // Holder side: called on a background thread for every activation request of a later process of
  // the same user. Set it before another process can ask, or requests arriving earlier are ignored.
  void SetActivationHandler(std::function<void()> handler);

  // Later process: asks the holder of the name to show its window; true when the request was delivered.
  bool RequestActivation();

 private:
  void Listen();

  int fd_ = -1;
  int stopFd_ = -1;
  std::string address_;
  std::thread listener_;
  std::mutex handlerMutex_;
  std::function<void()> handler_;
};

}  // namespace platform
