// Drawn windows on user32: classes, creation and destruction, our procedures behind the system's
// (with the message structures translated), the default handling, window data, and this process's
// windows.
#include "platform/window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/strings.h"
#include "platform/win32/kernel/system_text.h"
#include "platform/win32/user/drawn_window.h"
#include "platform/win32/user/message_target.h"
// Includes <windows.h>, last, so that its macros never meet the names of our headers.
#include "platform/win32/user/system_values.h"

// On 32-bit Windows the pointer-sized window-data calls are macros naming the 32-bit ones, which
// would rename ours.
#ifdef _WIN64
namespace {
LONG_PTR SystemWindowLong(::HWND hwnd, int index) { return ::GetWindowLongPtrW(hwnd, index); }
LONG_PTR SetSystemWindowLong(::HWND hwnd, int index, LONG_PTR value) { return ::SetWindowLongPtrW(hwnd, index, value); }
}  // namespace
#else
#undef GetWindowLongPtrW
#undef SetWindowLongPtrW
namespace {
LONG_PTR SystemWindowLong(::HWND hwnd, int index) { return ::GetWindowLongW(hwnd, index); }
LONG_PTR SetSystemWindowLong(::HWND hwnd, int index, LONG_PTR value) { return ::SetWindowLongW(hwnd, index, value); }
}  // namespace
#endif

namespace platform {

// Our structures of the messages whose lParam points to one are copied to and from the system's:
// those two of the same layout byte for byte, so that one that our code sends itself reads the same.
static_assert(sizeof(WINDOWPOS) == sizeof(::WINDOWPOS) && offsetof(WINDOWPOS, x) == offsetof(::WINDOWPOS, x) &&
              offsetof(WINDOWPOS, flags) == offsetof(::WINDOWPOS, flags));
static_assert(sizeof(MINMAXINFO) == sizeof(::MINMAXINFO) &&
              offsetof(MINMAXINFO, ptMaxTrackSize) == offsetof(::MINMAXINFO, ptMaxTrackSize));
static_assert(sizeof(POINT) == sizeof(::POINT) && sizeof(RECT) == sizeof(::RECT));

namespace {

thread_local uint32_t t_lastError = 0;

struct DrawnWindow {
  WNDPROC proc = nullptr;
  HBRUSH classBrush = nullptr;
};

// The classes by lower-case name, and this process's drawn windows.
std::mutex g_mutex;
std::unordered_map<std::u16string, WNDCLASSEXW> g_classes;
std::unordered_map<HWND, DrawnWindow> g_windows;

CREATESTRUCTW OurCreateRecord(const ::CREATESTRUCTW& cs, const std::u16string& className) {
  CREATESTRUCTW out;
  out.lpCreateParams = cs.lpCreateParams;
  out.hwndParent = FromSystem(cs.hwndParent);
  out.style = static_cast<DWORD>(cs.style);
  out.dwExStyle = static_cast<DWORD>(cs.dwExStyle);
  out.x = cs.x;
  out.y = cs.y;
  out.cx = cs.cx;
  out.cy = cs.cy;
  out.lpszName = reinterpret_cast<const char16_t*>(cs.lpszName);
  // A class named by its atom has no text here: the window's own name stands in.
  out.lpszClass = IS_INTRESOURCE(cs.lpszClass) ? className.c_str() : reinterpret_cast<const char16_t*>(cs.lpszClass);
  return out;
}

::CREATESTRUCTW SystemCreateRecord(const CREATESTRUCTW& cs) {
  ::CREATESTRUCTW out{};
  out.lpCreateParams = cs.lpCreateParams;
  out.hwndParent = ToSystem(cs.hwndParent);
  out.style = static_cast<LONG>(cs.style);
  out.dwExStyle = cs.dwExStyle;
  out.x = cs.x;
  out.y = cs.y;
  out.cx = cs.cx;
  out.cy = cs.cy;
  out.lpszName = reinterpret_cast<const wchar_t*>(cs.lpszName);
  out.lpszClass = reinterpret_cast<const wchar_t*>(cs.lpszClass);
  return out;
}

// Runs proc with our copy of the structure lParam points to, and copies back what it wrote.
template <typename Ours>
LRESULT WithCopy(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return proc(hwnd, msg, wParam, lParam);
  Ours ours;
  std::memcpy(&ours, reinterpret_cast<const void*>(lParam), sizeof ours);
  const LRESULT result = proc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(&ours));
  std::memcpy(reinterpret_cast<void*>(lParam), &ours, sizeof ours);
  return result;
}

// Every message of a drawn window comes here from the targets' system procedure, with the system's
// parameters.
LRESULT DrawnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC first, HBRUSH classBrush) {
  WNDPROC proc;
  {
    // A window's entry starts with its creation, whatever a handle of the same value left behind.
    std::lock_guard lock(g_mutex);
    const DrawnWindow fresh{first, classBrush};
    proc = msg == kWmNcCreate ? g_windows.insert_or_assign(hwnd, fresh).first->second.proc
                              : g_windows.try_emplace(hwnd, fresh).first->second.proc;
  }
  LRESULT result;
  switch (msg) {
    case kWmNcCreate:
    case kWmCreate: {
      const auto* cs = reinterpret_cast<const ::CREATESTRUCTW*>(lParam);
      if (!cs) {
        result = proc(hwnd, msg, wParam, lParam);
        break;
      }
      const std::u16string className = IS_INTRESOURCE(cs->lpszClass) ? GetClassNameW(hwnd) : std::u16string();
      CREATESTRUCTW ours = OurCreateRecord(*cs, className);
      result = proc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(&ours));
      break;
    }
    case kWmWindowPosChanging:
    case kWmWindowPosChanged:
      result = WithCopy<WINDOWPOS>(proc, hwnd, msg, wParam, lParam);
      break;
    case kWmGetMinMaxInfo:
      result = WithCopy<MINMAXINFO>(proc, hwnd, msg, wParam, lParam);
      break;
    case kWmEraseBkgnd:
    case kWmPrint:
    case kWmPrintClient:
      result = drawn::WithOurDC(proc, hwnd, msg, wParam, lParam);
      break;
    default:
      result = proc(hwnd, msg, wParam, lParam);
      break;
  }
  if (msg == kWmNcDestroy) {
    std::lock_guard lock(g_mutex);
    g_windows.erase(hwnd);
  }
  return result;
}

}  // namespace

namespace drawn {

WNDPROC ProcedureOf(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  const auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second.proc;
}

HBRUSH ClassBrushOf(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  const auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second.classBrush;
}

std::vector<HWND> All() {
  std::lock_guard lock(g_mutex);
  std::vector<HWND> all;
  all.reserve(g_windows.size());
  for (const auto& [hwnd, window] : g_windows) all.push_back(hwnd);
  return all;
}

bool Fail(uint32_t error) {
  t_lastError = error;
  return false;
}

bool Note(bool ok, uint32_t otherwise) {
  if (ok) {
    t_lastError = 0;
  } else {
    const uint32_t error = ::GetLastError();
    t_lastError = error != 0 ? error : otherwise;
  }
  return ok;
}

}  // namespace drawn

uint32_t GetLastError() { return t_lastError; }

bool RegisterClassExW(const WNDCLASSEXW& cls) {
  if (cls.lpszClassName.empty() || !cls.lpfnWndProc) return drawn::Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(g_mutex);
  const std::u16string key = ToLowerAscii(cls.lpszClassName);
  if (g_classes.count(key)) return drawn::Fail(kErrorClassAlreadyExists);
  // Without a cursor of its own the class shows the arrow, as the default handling of kWmSetCursor promises.
  const HCURSOR cursor = cls.hCursor ? cls.hCursor : LoadCursorW(kIdcArrow);
  SetLastError(0);
  if (!drawn::Note(RegisterTargetClass(cls.lpszClassName, cls.style, cursor), kErrorClassAlreadyExists)) return false;
  g_classes[key] = cls;
  return true;
}

bool GetClassInfoExW(std::u16string_view className, WNDCLASSEXW* out) {
  std::lock_guard lock(g_mutex);
  const auto it = g_classes.find(ToLowerAscii(className));
  if (it == g_classes.end()) return drawn::Fail(ERROR_CLASS_DOES_NOT_EXIST);
  if (out) *out = it->second;
  return drawn::Note(true);
}

bool UnregisterClassW(std::u16string_view className) {
  std::lock_guard lock(g_mutex);
  const auto it = g_classes.find(ToLowerAscii(className));
  if (it == g_classes.end()) return drawn::Fail(ERROR_CLASS_DOES_NOT_EXIST);
  // The system refuses while windows of the class exist.
  SetLastError(0);
  if (!drawn::Note(UnregisterTargetClass(className), ERROR_CLASS_HAS_WINDOWS)) return false;
  g_classes.erase(it);
  return true;
}

HWND CreateWindowExW(DWORD exStyle, std::u16string_view className, std::u16string_view title, DWORD style, int32_t x,
                     int32_t y, int32_t width, int32_t height, HWND parent, void* param) {
  WNDCLASSEXW cls;
  if (!GetClassInfoExW(className, &cls)) return nullptr;
  const WNDPROC first = cls.lpfnWndProc;
  const HBRUSH brush = cls.hbrBackground;
  const std::wstring classText = WideText(cls.lpszClassName);
  const std::wstring titleText = WideText(title);
  SetLastError(0);
  const HWND hwnd = CreateTarget(
      [first, brush](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        return DrawnMessage(h, msg, wParam, lParam, first, brush);
      },
      [&](void* module) {
        return FromSystem(::CreateWindowExW(exStyle, classText.c_str(), titleText.c_str(), style, x, y, width, height,
                                            ToSystem(parent), nullptr, static_cast<HINSTANCE>(module), param));
      });
  drawn::Note(hwnd != nullptr);
  return hwnd;
}

bool DestroyWindow(HWND hwnd) {
  SetLastError(0);
  return drawn::Note(::DestroyWindow(ToSystem(hwnd)) != FALSE);
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kWmNcCreate:
    case kWmCreate: {
      if (!lParam) break;
      ::CREATESTRUCTW cs = SystemCreateRecord(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
      return ::DefWindowProcW(ToSystem(hwnd), msg, wParam, reinterpret_cast<LPARAM>(&cs));
    }
    case kWmEraseBkgnd:
    case kWmPrint:
    case kWmPrintClient:
      return drawn::DefaultWithOurDC(hwnd, msg, wParam, lParam);
    default:
      break;
  }
  // Every other structure of ours has the system's layout, and every other parameter is the system's.
  return ::DefWindowProcW(ToSystem(hwnd), msg, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

intptr_t GetWindowLongPtrW(HWND hwnd, int index) {
  if (index == kGwlpWndProc) {
    const WNDPROC proc = drawn::ProcedureOf(hwnd);
    if (!proc) drawn::Fail(drawn::kErrorInvalidWindowHandle);
    return reinterpret_cast<intptr_t>(proc);
  }
  SetLastError(0);
  const LONG_PTR value = SystemWindowLong(ToSystem(hwnd), index);
  drawn::Note(value != 0 || ::GetLastError() == 0);
  return value;
}

intptr_t SetWindowLongPtrW(HWND hwnd, int index, intptr_t value) {
  if (index == kGwlpWndProc) {
    const auto proc = reinterpret_cast<WNDPROC>(value);
    if (!proc) {
      drawn::Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::lock_guard lock(g_mutex);
    const auto it = g_windows.find(hwnd);
    if (it == g_windows.end()) {
      drawn::Fail(drawn::kErrorInvalidWindowHandle);
      return 0;
    }
    drawn::Note(true);
    return reinterpret_cast<intptr_t>(std::exchange(it->second.proc, proc));
  }
  SetLastError(0);
  const LONG_PTR previous = SetSystemWindowLong(ToSystem(hwnd), index, value);
  drawn::Note(previous != 0 || ::GetLastError() == 0);
  return previous;
}

bool SetPropW(HWND hwnd, std::u16string_view name, void* value) {
  SetLastError(0);
  return drawn::Note(::SetPropW(ToSystem(hwnd), WideText(name).c_str(), value) != FALSE);
}

void* GetPropW(HWND hwnd, std::u16string_view name) { return ::GetPropW(ToSystem(hwnd), WideText(name).c_str()); }

void* RemovePropW(HWND hwnd, std::u16string_view name) { return ::RemovePropW(ToSystem(hwnd), WideText(name).c_str()); }

bool SetWindowTextW(HWND hwnd, std::u16string_view text) {
  SetLastError(0);
  return drawn::Note(::SetWindowTextW(ToSystem(hwnd), WideText(text).c_str()) != FALSE);
}

std::u16string GetWindowTextW(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(ToSystem(hwnd));
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(ToSystem(hwnd), text.data(), static_cast<int>(text.size()));
  return FromWide(std::wstring_view(text.data(), static_cast<size_t>(std::max(copied, 0))));
}

std::u16string GetClassNameW(HWND hwnd) {
  // A class name has at most 256 units.
  wchar_t name[257];
  const int length = ::GetClassNameW(ToSystem(hwnd), name, 257);
  return length > 0 ? FromWide(std::wstring_view(name, static_cast<size_t>(length))) : std::u16string();
}

bool EnableWindow(HWND hwnd, bool enable) { return ::EnableWindow(ToSystem(hwnd), enable ? TRUE : FALSE) != FALSE; }

bool IsWindowEnabled(HWND hwnd) { return ::IsWindowEnabled(ToSystem(hwnd)) != FALSE; }

namespace {

// The system walks its top-level windows topmost first; ours are the drawn ones among them.
struct Walk {
  std::vector<HWND> ours;
  std::vector<HWND> found;
};

BOOL CALLBACK NoteOurs(::HWND hwnd, ::LPARAM param) {
  auto* walk = reinterpret_cast<Walk*>(param);
  if (std::find(walk->ours.begin(), walk->ours.end(), FromSystem(hwnd)) != walk->ours.end()) {
    walk->found.push_back(FromSystem(hwnd));
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> EnumWindows() {
  Walk walk{drawn::All(), {}};
  ::EnumWindows(NoteOurs, reinterpret_cast<::LPARAM>(&walk));
  return walk.found;
}

HWND FindWindowW(std::u16string_view className, std::u16string_view title) {
  for (const HWND hwnd : EnumWindows()) {
    if (!className.empty() && !EqualsIgnoreCaseAscii(GetClassNameW(hwnd), className)) continue;
    if (!title.empty()) {
      // The title as the system keeps it: a window of another thread is not asked through its procedure.
      std::wstring kept(title.size() + 2, L'\0');
      const int length = InternalGetWindowText(ToSystem(hwnd), kept.data(), static_cast<int>(kept.size()));
      if (length < 0 || FromWide(std::wstring_view(kept.data(), static_cast<size_t>(length))) != title) continue;
    }
    return hwnd;
  }
  return nullptr;
}

}  // namespace platform
