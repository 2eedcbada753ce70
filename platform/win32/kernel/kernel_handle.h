#pragma once
// An owned handle of a kernel object (a process, a token, a snapshot, a mutex), closed with
// CloseHandle when it goes. Null is no handle.
#include <memory>

namespace platform {

struct KernelHandleCloser {
  void operator()(void* handle) const;
};
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

}  // namespace platform
