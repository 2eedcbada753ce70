#pragma once
// What the window contract tests share: their windows offscreen on Linux, and a loop that runs
// everything waiting for this thread.
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tests/support/scoped_environment.h"

namespace windowtests {

// Linux shows these windows offscreen (the window system is chosen at the first window call);
// Windows has one window system and no such setting. True once the setting is in place.
inline const bool kOffscreen = testsupport::SetEnvironmentVariableUtf8("VESK_WINDOW_BACKEND", "offscreen");

inline void Pump() {
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
    platform::TranslateMessage(msg);
    platform::DispatchMessageW(msg);
  }
}

}  // namespace windowtests
