#include "platform/instance_lock.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "platform/message_queue.h"
#include "platform/portable/instance_lock_name.h"
#include "platform/win32/kernel/kernel_handle.h"
#include "platform/win32/kernel/process_user.h"
#include "platform/win32/kernel/system_text.h"
#include "platform/win32/user/message_target.h"
// Includes <windows.h>, last, so that its macros never meet the names of our headers.
#include "platform/win32/user/system_values.h"
// After <windows.h>: _beginthreadex.
#include <process.h>

namespace platform {
namespace {

// How long a later process waits for the holder to handle its request, and the holder for its
// listener to start or to end.
constexpr std::chrono::milliseconds kAnswerTimeout{10000};

// What the holder's listener answers, so that the later process knows the handler has run there and
// not in some other window of that title.
constexpr LRESULT kActivated = 0x5645534B;

// The request of a later process: the number is the session's, the same in every process.
UINT ActivationMessage() {
  static const UINT message = RegisterWindowMessageW(L"VeskInstanceActivation");
  return message;
}

// The listener's thread runs this, with its body handed over.
unsigned __stdcall RunThread(void* body) {
  const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(body));
  (*run)();
  return 0;
}

}  // namespace

std::u16string CurrentUserName() {
  // The upgrader's buffer of 260 units; a user name has at most 256.
  wchar_t name[MAX_PATH];
  DWORD size = MAX_PATH;
  if (!GetUserNameW(name, &size) || size == 0) return {};
  return FromWide(std::wstring_view(name, size - 1));  // the size counts the terminating zero
}

// The holder's side: a thread with a message-only target titled with the lock's name, which a later
// process finds and sends its request to; the handler runs on that thread. Shared with the thread,
// which may outlive the lock when a handler does not return.
struct Listener {
  std::mutex mutex;
  std::function<void()> handler;
  HWND window = nullptr;
  bool stopping = false;

  LRESULT Answer(UINT msg) {
    if (msg == 0 || msg != ActivationMessage()) return 0;
    std::function<void()> current;
    {
      std::lock_guard lock(mutex);
      current = handler;
    }
    if (current) current();
    return kActivated;
  }
};

struct InstanceLock::Impl {
  ~Impl();
  bool Listen();
  void Stop();

  bool named = false;
  std::u16string name;
  KernelHandle mutex;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  // The listener's thread, whose end its handle tells: also at the process's exit, where the C++
  // library's notices at a thread's exit (std::promise's set_value_at_thread_exit) never come.
  KernelHandle thread;
};

// Starts the listener and waits until its target exists, so that a later process that finds the
// name taken also finds whom to ask.
bool InstanceLock::Impl::Listen() {
  const auto ready = std::make_shared<std::promise<bool>>();
  std::future<bool> started = ready->get_future();
  auto body = std::make_unique<std::function<void()>>([listener = listener, title = name, ready] {
    const HWND window =
        CreateMessageTarget([listener](HWND, UINT msg, WPARAM, LPARAM) { return listener->Answer(msg); }, title);
    bool stopping;
    {
      std::lock_guard lock(listener->mutex);
      listener->window = window;
      stopping = listener->stopping;
    }
    ready->set_value(window != nullptr && !stopping);
    if (!window) return;
    MSG msg;
    while (!stopping && platform::GetMessageW(&msg)) {
      platform::DispatchMessageW(msg);
      std::lock_guard lock(listener->mutex);
      stopping = listener->stopping;
    }
    UnregisterWindow(window);
  });
  const uintptr_t handle = _beginthreadex(nullptr, 0, RunThread, body.get(), 0, nullptr);
  if (handle == 0) return false;
  body.release();  // the thread's now
  thread.reset(reinterpret_cast<HANDLE>(handle));
  if (started.wait_for(kAnswerTimeout) == std::future_status::ready && started.get()) return true;
  Stop();
  return false;
}

// Ends the listener's loop, or keeps it from starting; any message wakes the loop to see it.
void InstanceLock::Impl::Stop() {
  HWND window;
  {
    std::lock_guard lock(listener->mutex);
    listener->stopping = true;
    window = listener->window;
  }
  if (window) platform::PostMessageW(window, kWmNull, 0, 0);
}

InstanceLock::Impl::~Impl() {
  if (!thread) return;
  Stop();
  // A handler that never returns keeps its thread, not the end of the lock: the thread then runs on
  // with the listener it shares, and only the handle goes.
  WaitForSingleObject(thread.get(), static_cast<DWORD>(kAnswerTimeout.count()));
}

InstanceLock::InstanceLock() : impl_(std::make_unique<Impl>()) {}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::Create(const std::u16string& name) {
  if (impl_->named || !IsInstanceLockName(name)) return Result::kFailed;
  impl_->named = true;
  impl_->name = name;
  // Another user's mutex of the name cannot be opened (access denied): that holder is not ours.
  KernelHandle mutex(CreateMutexW(nullptr, TRUE, WideText(name).c_str()));
  if (!mutex) return Result::kFailed;
  // A later process keeps no handle: the name is free again as soon as its holder ends.
  if (GetLastError() == ERROR_ALREADY_EXISTS) return Result::kAlreadyExists;
  if (!impl_->Listen()) return Result::kFailed;
  impl_->mutex = std::move(mutex);
  return Result::kCreated;
}

void InstanceLock::SetActivationHandler(std::function<void()> handler) {
  std::lock_guard lock(impl_->listener->mutex);
  impl_->listener->handler = std::move(handler);
}

bool InstanceLock::RequestActivation() {
  if (!impl_->named) return false;
  for (const HWND target : FindMessageTargets(impl_->name)) {
    DWORD processId = 0;
    if (GetWindowThreadProcessId(ToSystem(target), &processId) == 0 || !RunsAsThisUser(processId)) continue;
    // The user started this process, which may therefore let the holder bring its window to the front.
    AllowSetForegroundWindow(processId);
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(ToSystem(target), ActivationMessage(), 0, 0, SMTO_NORMAL,
                                             static_cast<UINT>(kAnswerTimeout.count()), &answer);
    return sent != 0 && static_cast<LRESULT>(answer) == kActivated;
  }
  return false;
}

}  // namespace platform
