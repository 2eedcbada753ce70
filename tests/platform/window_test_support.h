#pragma once
// What the window contract tests share: their windows offscreen on Linux, and a loop that runs
// everything waiting for this thread.
#include <algorithm>
#include <initializer_list>
#include <vector>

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

// The windows' order in the stacking, topmost first, among the given ones.
inline std::vector<platform::HWND> Order(std::initializer_list<platform::HWND> among) {
  std::vector<platform::HWND> out;
  for (const platform::HWND h : platform::EnumWindows()) {
    if (std::find(among.begin(), among.end(), h) != among.end()) out.push_back(h);
  }
  return out;
}

}  // namespace windowtests
