#pragma once
// Per-thread message queues and the table of message targets ("windows") that belong to a thread.
// A posted message waits in the owner's queue; a sent message runs the target's procedure on its
// owning thread while the sender waits (directly when the sender is that thread).
#include <functional>

#include "platform/messages.h"

namespace platform {

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Creates a message target owned by the calling thread.
HWND RegisterWindow(WindowProc proc);
// Removes the target; messages still queued for it are dropped when they come up.
void UnregisterWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
// Replaces the procedure of an existing target (a window that is being built gets its final procedure).
bool SetWindowProc(HWND hwnd, WindowProc proc);

// False when the target does not exist; the caller then still owns whatever lParam points to.
bool PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// 0 when the target does not exist or its thread ends before answering.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Asks the calling thread's loop to end: GetMessage returns false once the posted messages are taken.
void PostQuitMessage(int exitCode);

// Blocks until a posted message arrives, handling sent messages meanwhile; false for the quit message
// (msg then holds kWmQuit with the exit code in wParam).
bool GetMessageW(MSG* msg);
// Handles sent messages, then takes (remove) or looks at the next posted message without blocking.
bool PeekMessageW(MSG* msg, bool remove);
// Waits up to timeoutMs (negative: without end) for a message; true when one is there.
bool WaitMessage(int timeoutMs);
LRESULT DispatchMessageW(const MSG& msg);

// A source of events outside the queue (the window system) that the waiting calls watch beside the
// queue: they call Dispatch before looking at the queue, and wait for the descriptor (when not -1)
// and at most TimeoutMs (when not negative) as well as for messages.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual int Fd() = 0;
  virtual int TimeoutMs() = 0;
  // Turns waiting events into messages; never blocks.
  virtual void Dispatch() = 0;
};
// One pump for the process; null removes it.
void SetMessagePump(MessagePump* pump);

// A descriptor that is readable while the calling thread's queue holds messages, for poll() loops.
int MessageQueueWakeFd();

}  // namespace platform
