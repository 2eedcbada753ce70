#pragma once
// The message targets of message_queue.h are message-only windows of one private class whose
// window procedure calls our procedure. A target may carry a title, by which another process finds
// it: the instance lock's holder listens for requests on such a target.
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

}  // namespace platform
