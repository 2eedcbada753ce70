#pragma once
// The message targets of message_queue.h are message-only windows of one private class whose
// window procedure calls our procedure. A target may carry a title, by which another process finds
// it: the instance lock's holder listens for requests on such a target.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/message_queue.h"

namespace platform {

// A target owned by the calling thread, titled (untitled when the title is empty); null when the
// system refuses the window. Messages of its creation go to the system's default handling, every
// later one to proc.
HWND CreateMessageTarget(WindowProc proc, std::u16string_view title);

// The targets of any process of the session whose title is exactly this one (the system compares
// titles without regard to case), in the system's order.
std::vector<HWND> FindMessageTargets(std::u16string_view title);

// Drawn windows are targets too, so that posting, sending, IsWindow and UnregisterWindow meet them
// as any other: their system classes have the targets' window procedure, and a window of one
// becomes a target at its first message, while the system is still creating it.
// style and cursor are the system's class style and HCURSOR; the class belongs to this module.
// False with the system's error (GetLastError) when it refuses.
bool RegisterTargetClass(std::u16string_view name, uint32_t style, void* cursor);
bool UnregisterTargetClass(std::u16string_view name);
// create calls the system's CreateWindowExW for such a class on this thread, with module as the
// instance; every message of the window, from its first on, goes to proc. Null when create did.
HWND CreateTarget(WindowProc proc, const std::function<HWND(void* module)>& create);

}  // namespace platform
