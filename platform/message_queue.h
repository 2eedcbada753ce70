#pragma once
// Per-thread message queues and the message targets ("windows") that belong to a thread. Any thread
// may post or send to any target; a target's procedure runs only on the thread that owns it. A
// posted message waits in the owner's queue and arrives in the order posted; a sent message runs the
// target's procedure on its owner thread while the sender waits (directly when the sender is that
// thread), and a thread waiting in a send still answers the messages sent to its own targets, so two
// threads sending to each other do not deadlock. A thread's targets end with the thread.
//
// Windows: PostMessageW, SendMessageW, GetMessageW, PeekMessageW, MsgWaitForMultipleObjectsEx,
// DispatchMessageW and PostQuitMessage on the thread's own queue, which every window of the thread
// shares; a target is a message-only window (CreateWindowExW with HWND_MESSAGE) whose window
// procedure calls the target's procedure, destroyed by its owner thread (another thread removing it
// asks the owner with a sent message); the drawn windows of platform/window.h are targets too. In
// platform/win32/user/message_queue.cpp.
// Linux: a queue per thread (a mutex, a condition variable and an eventfd that wakes the window
// system's poll), in platform/linux/window_system/message_queue.cpp.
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

}  // namespace platform
