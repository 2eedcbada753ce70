#include "platform/message_queue.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win32/kernel/system_text.h"
#include "platform/win32/user/message_target.h"
// Includes <windows.h>, last, so that its macros never meet the names of our headers.
#include "platform/win32/user/system_values.h"

namespace {
// The parent of message-only windows; the macro names its HWND type, which outside our namespace is
// the system's.
const HWND kMessageOnly = HWND_MESSAGE;
}  // namespace

namespace platform {

// Our message types carry Windows' own values through unchanged: the same sizes and signs.
static_assert(sizeof(HWND) == sizeof(::HWND));
static_assert(std::is_same_v<UINT, ::UINT>);
static_assert(sizeof(WPARAM) == sizeof(::WPARAM) && std::is_unsigned_v<WPARAM> == std::is_unsigned_v<::WPARAM>);
static_assert(sizeof(LPARAM) == sizeof(::LPARAM) && std::is_signed_v<LPARAM> == std::is_signed_v<::LPARAM>);
static_assert(sizeof(LRESULT) == sizeof(::LRESULT) && std::is_signed_v<LRESULT> == std::is_signed_v<::LRESULT>);
static_assert(sizeof(MSG::time) == sizeof(::MSG::time));

namespace {

constexpr wchar_t kTargetClass[] = L"VeskMessageTarget";

// The procedures of the targets, kept apart from the windows so that a thread replacing a procedure
// never meets a window that its owner is destroying. A target's entry goes before its window does.
struct Target {
  std::shared_ptr<WindowProc> proc;
  DWORD thread;
};
std::mutex g_targetsMutex;
std::unordered_map<::HWND, Target> g_targets;

std::shared_ptr<WindowProc> ProcOf(::HWND hwnd) {
  std::lock_guard lock(g_targetsMutex);
  const auto it = g_targets.find(hwnd);
  return it == g_targets.end() ? nullptr : it->second.proc;
}

// Only the owner thread may destroy a window: another thread asks it with this message. A
// registered message, so that it meets no number of a procedure of ours.
UINT DestroyRequest() {
  static const UINT message = RegisterWindowMessageW(L"VeskMessageTargetDestroy");
  return message;
}

// The procedure of the drawn window that this thread is creating, which becomes the window's at
// its first message (the system sends several before CreateWindowExW returns the handle).
thread_local std::shared_ptr<WindowProc> t_creating;

ATOM TargetClassAtom();

::LRESULT CALLBACK TargetWindowProc(::HWND hwnd, ::UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  std::shared_ptr<WindowProc> proc = ProcOf(hwnd);
  // Message-only targets are never drawn windows: a removed one's messages stay dropped.
  if (!proc && t_creating && GetClassLongPtrW(hwnd, GCW_ATOM) != TargetClassAtom()) {
    proc = std::move(t_creating);
    std::lock_guard lock(g_targetsMutex);
    g_targets[hwnd] = Target{proc, GetCurrentThreadId()};
  }
  if (!proc) {
    // Creating, or removed: a removed target's queued messages are dropped here.
    if (msg == DestroyRequest() && msg != 0) {
      DestroyWindow(hwnd);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    std::lock_guard lock(g_targetsMutex);
    g_targets.erase(hwnd);
  }
  return *proc ? (*proc)(FromSystem(hwnd), msg, wParam, lParam) : 0;
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&TargetWindowProc), &module);
  return module;
}

ATOM TargetClassAtom() {
  static const ATOM atom = [] {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = TargetWindowProc;
    cls.hInstance = ThisModule();
    cls.lpszClassName = kTargetClass;
    return RegisterClassExW(&cls);
  }();
  return atom;
}

// Windows destroys the windows of a thread that ends without a word to their procedures: the
// thread's targets are destroyed here while it still runs, so that their entries go with them.
struct ThreadTargets {
  ~ThreadTargets() {
    std::vector<::HWND> own;
    {
      std::lock_guard lock(g_targetsMutex);
      for (auto it = g_targets.begin(); it != g_targets.end();) {
        if (it->second.thread == GetCurrentThreadId()) {
          own.push_back(it->first);
          it = g_targets.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (const ::HWND hwnd : own) DestroyWindow(hwnd);
  }
};

void WatchThreadEnd() { [[maybe_unused]] thread_local ThreadTargets targets; }

}  // namespace

HWND CreateMessageTarget(WindowProc proc, std::u16string_view title) {
  if (TargetClassAtom() == 0) return nullptr;
  WatchThreadEnd();
  const std::wstring text = WideText(title);
  const ::HWND hwnd = CreateWindowExW(0, kTargetClass, title.empty() ? nullptr : text.c_str(), 0, 0, 0, 0, 0,
                                      kMessageOnly, nullptr, ThisModule(), nullptr);
  if (!hwnd) return nullptr;
  std::lock_guard lock(g_targetsMutex);
  g_targets[hwnd] = Target{std::make_shared<WindowProc>(std::move(proc)), GetCurrentThreadId()};
  return FromSystem(hwnd);
}

std::vector<HWND> FindMessageTargets(std::u16string_view title) {
  const std::wstring text = WideText(title);
  std::vector<HWND> found;
  for (::HWND hwnd = nullptr; (hwnd = FindWindowExW(kMessageOnly, hwnd, kTargetClass, text.c_str())) != nullptr;) {
    // The title as the system keeps it: GetWindowTextW would ask a window of this process through
    // its procedure.
    std::wstring kept(text.size() + 2, L'\0');
    const int length = InternalGetWindowText(hwnd, kept.data(), static_cast<int>(kept.size()));
    if (length >= 0 && std::wstring_view(kept.data(), static_cast<size_t>(length)) == text) {
      found.push_back(FromSystem(hwnd));
    }
  }
  return found;
}

bool RegisterTargetClass(std::u16string_view name, uint32_t style, void* cursor) {
  const std::wstring text = WideText(name);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.style = style;
  cls.lpfnWndProc = TargetWindowProc;
  cls.hInstance = ThisModule();
  cls.hCursor = static_cast<HCURSOR>(cursor);
  cls.lpszClassName = text.c_str();
  return RegisterClassExW(&cls) != 0;
}

bool UnregisterTargetClass(std::u16string_view name) {
  return UnregisterClassW(WideText(name).c_str(), ThisModule()) != FALSE;
}

HWND CreateTarget(WindowProc proc, const std::function<HWND(void* module)>& create) {
  WatchThreadEnd();
  // A window created while another is being created (from its kWmCreate) takes its own procedure;
  // the outer one has its target by then.
  std::shared_ptr<WindowProc> outer = std::exchange(t_creating, std::make_shared<WindowProc>(std::move(proc)));
  const HWND hwnd = create(ThisModule());
  t_creating = std::move(outer);
  return hwnd;
}

HWND RegisterWindow(WindowProc proc) { return CreateMessageTarget(std::move(proc), {}); }

void UnregisterWindow(HWND hwnd) {
  DWORD owner;
  {
    std::lock_guard lock(g_targetsMutex);
    const auto it = g_targets.find(ToSystem(hwnd));
    if (it == g_targets.end()) return;
    owner = it->second.thread;
    g_targets.erase(it);
  }
  if (owner == GetCurrentThreadId()) {
    DestroyWindow(ToSystem(hwnd));
  } else {
    ::SendMessageW(ToSystem(hwnd), DestroyRequest(), 0, 0);
  }
}

bool IsWindow(HWND hwnd) { return ::IsWindow(ToSystem(hwnd)) != FALSE; }

bool SetWindowProc(HWND hwnd, WindowProc proc) {
  std::lock_guard lock(g_targetsMutex);
  const auto it = g_targets.find(ToSystem(hwnd));
  if (it == g_targets.end()) return false;
  it->second.proc = std::make_shared<WindowProc>(std::move(proc));
  return true;
}

// A null window would make the message one of the calling thread's own, outside every target.
bool PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd && ::PostMessageW(ToSystem(hwnd), msg, wParam, lParam) != FALSE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd ? ::SendMessageW(ToSystem(hwnd), msg, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

bool GetMessageW(MSG* msg) {
  ::MSG taken{};
  const BOOL result = ::GetMessageW(&taken, nullptr, 0, 0);
  // -1 (an error, which these arguments cannot cause) leaves the loop going with a message of no window.
  *msg = result == -1 ? MSG{} : FromSystem(taken);
  return result != 0;
}

bool PeekMessageW(MSG* msg, bool remove) {
  ::MSG taken{};
  if (!::PeekMessageW(&taken, nullptr, 0, 0, remove ? PM_REMOVE : PM_NOREMOVE)) return false;
  *msg = FromSystem(taken);
  return true;
}

bool WaitMessage(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    // Looking runs the messages sent to this thread; the wait below also ends for those.
    ::MSG waiting;
    if (::PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE)) return true;
    DWORD wait = INFINITE;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      wait = static_cast<DWORD>(left.count());
    }
    if (MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0) {
      // Timed out (or failed): a message that came with the end of the wait still counts.
      return ::PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    }
  }
}

LRESULT DispatchMessageW(const MSG& msg) {
  // A message of the thread itself (the quit message) has no procedure to go to.
  if (!msg.hwnd) return 0;
  const ::MSG system = ToSystem(msg);
  return ::DispatchMessageW(&system);
}

}  // namespace platform
