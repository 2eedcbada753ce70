#pragma once
// A named lock held by one process at a time, like a named mutex of the user's session, through
// which a later process can ask the holder to bring its window to the front. The lock is the
// holder's until the lock object ends or the process does, however it ends. A name is seen by the
// processes of the same user that use the same per-user stores: copies started from one login meet,
// while a process given private per-user folders (a test's private home) holds the same name apart
// from them. Activation requests reach the holder's handler on a background thread.
//
// Windows: CreateMutexW with initial ownership (GetLastError ERROR_ALREADY_EXISTS for a later
// process, which keeps no handle), GetUserNameW. The holder's listener is a message-only window
// titled with the name, on a thread of its own; a later process finds it with FindWindowExW, lets
// the holder take the foreground (AllowSetForegroundWindow) and sends it a registered message with
// SendMessageTimeoutW. The holder's handler then shows and raises its window itself, which stands
// for the later process's FindWindowW, ShowWindow and SetForegroundWindow of that window. In
// platform/win32/user/instance_lock.cpp.
// Linux: an abstract Unix socket whose name digests the name and the user's configuration and data
// folders, peers checked with SO_PEERCRED, in platform/linux/posix/instance_lock.cpp.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The name of the user the process runs as, as the system reports it; empty when it cannot be read.
std::u16string CurrentUserName();

class InstanceLock {
 public:
  enum class Result { kCreated, kAlreadyExists, kFailed };

  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // kAlreadyExists only when a process of the same user with the same per-user folders holds the
  // name; a holder running as another user cannot be asked for anything and counts as kFailed. A
  // lock that finds the name taken keeps nothing of it: the name is free once its holder ends.
  // Names match with case. A name is not empty and holds no backslash (Windows' separator of name
  // spaces) and no zero character; any other answers kFailed. One name per lock: a second Create
  // answers kFailed.
  Result Create(const std::u16string& name);

  // Holder side: called on a background thread for every activation request of a later process of
  // the same user. Set it before another process can ask, or requests arriving earlier are ignored.
  void SetActivationHandler(std::function<void()> handler);

  // Later process: asks the holder of the name to show its window; true when the request was
  // delivered and the holder's handler has returned, false as well when the holder does not answer
  // within 10 seconds.
  bool RequestActivation();

 private:
  struct Impl;  // the system's lock and the listener for requests, as the implementation holds them
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
