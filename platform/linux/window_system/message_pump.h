#pragma once
// The window-system emulation's hook into the thread message queues (platform/message_queue.h): a
// source of events outside the queues (the window backend) that the waiting calls watch beside the
// queue, and the descriptor that tells a poll() loop of messages waiting. Only the emulation and
// Linux code or tests include this.
//
// Windows: none; the queues are the window system's own there, and MsgWaitForMultipleObjectsEx
// waits for messages and handles together.
// Linux: poll on the queue's eventfd and the pump's descriptor, in
// platform/linux/window_system/message_queue.cpp; the window backend's pump is in
// platform/linux/window_system/native_events.cpp.
#include "platform/message_queue.h"

namespace platform {

// The waiting calls (GetMessageW, WaitMessage) call Dispatch before looking at the queue, and wait
// for the descriptor (when not -1) and at most TimeoutMs (when not negative) as well as for messages.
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
