#include "platform/win32/gdiplus/gdiplus_session.h"

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

enum class State { kNotStarted, kRunning, kFailed, kShutDown };

// Guards the state: uses hold it shared, start and shut-down alone.
std::shared_mutex g_mutex;
State g_state = State::kNotStarted;
ULONG_PTR g_token = 0;

void ShutDown() {
  std::unique_lock lock(g_mutex);
  if (g_state == State::kRunning) Gdiplus::GdiplusShutdown(g_token);
  g_state = State::kShutDown;
}

// Starts GDI+ unless done before. atexit runs handlers and static destructors in the reverse order of
// their registration, so everything made after the start is gone before the shut-down.
void Start() {
  std::unique_lock lock(g_mutex);
  if (g_state != State::kNotStarted) return;
  // Version 1 with its background thread, the defaults.
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&g_token, &input, nullptr) != Gdiplus::Ok) {
    g_state = State::kFailed;
    return;
  }
  g_state = State::kRunning;
  // Should the registration fail, GDI+ stays up until the process ends, which the system tidies.
  static_cast<void>(std::atexit(&ShutDown));
}

}  // namespace

GdiplusUse::GdiplusUse() : lock_(g_mutex) {
  if (g_state == State::kNotStarted) {
    lock_.unlock();
    Start();
    lock_.lock();
  }
  ready_ = g_state == State::kRunning;
}

}  // namespace platform
