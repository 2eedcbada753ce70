#pragma once
// The records that travel between the paint manager and controls: input events handed to one
// control, and the named notifications that controls send to the window's listeners.
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/messages.h"

namespace norui {

class CUIControl;

// Event kinds. The numbers are fixed: controls test ranges of them (10..24 is the mouse range).
enum UIEventKind : int {
  EventKeyDown = 3,
  EventKeyUp = 4,
  EventChar = 5,
  EventImeChar = 6,
  EventSysKey = 7,
  EventMouseMove = 10,
  EventMouseLeave = 11,
  EventMouseEnter = 12,
  EventMouseHover = 13,
  EventButtonDown = 14,
  EventButtonUp = 15,
  EventDoubleClick = 16,
  EventRightButtonDown = 17,
  EventRightButtonUp = 18,
  EventContextMenu = 23,
  EventScrollWheel = 24,
  EventKillFocus = 26,
  EventSetFocus = 27,
  EventWindowSize = 28,
  EventSetCursor = 29,
  EventTimer = 30,
};

inline constexpr int kMouseEventFirst = EventMouseMove;
inline constexpr int kMouseEventLast = EventScrollWheel;

struct UIEvent {
  int handled = 0;  // a handler sets it to stop further processing of a character event
  int kind = 0;
  CUIControl* sender = nullptr;
  uint32_t timestamp = 0;
  platform::POINT mouse;
  char16_t key = 0;
  uint16_t keyState = 0;
  platform::WPARAM wParam = 0;
  platform::LPARAM lParam = 0;
};

struct UINotification {
  std::u16string type;
  CUIControl* sender = nullptr;  // null once the sender is destroyed while the record waits
  uint32_t timestamp = 0;
  platform::POINT mouse;
  platform::WPARAM wParam = 0;
  platform::LPARAM lParam = 0;
};

// Receives every notification of a window, synchronously, in registration order.
class IUINotify {
 public:
  virtual ~IUINotify() = default;
  virtual void OnNotify(UINotification& notification) = 0;
};

// Filters of FindControl.
inline constexpr uint32_t FindAll = 0x00000001;
inline constexpr uint32_t FindVisible = 0x00000002;
inline constexpr uint32_t FindEnabled = 0x00000004;
inline constexpr uint32_t FindHitTest = 0x00000008;
inline constexpr uint32_t FindTopFirst = 0x00000010;
inline constexpr uint32_t FindMeFirst = 0x80000000;

// Asked for each control that passes the filters; the first non-null answer ends the search.
using FindControlProc = CUIControl* (*)(CUIControl* control, void* data);

// GetControlFlags bits.
inline constexpr uint32_t kControlFlagTabStop = 0x1;
inline constexpr uint32_t kControlFlagSetCursor = 0x2;

}  // namespace norui
