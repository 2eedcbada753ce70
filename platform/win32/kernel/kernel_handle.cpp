#include "platform/win32/kernel/kernel_handle.h"

#include <type_traits>

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

static_assert(std::is_same_v<HANDLE, void*>, "a kernel handle is a pointer");

void KernelHandleCloser::operator()(void* handle) const { CloseHandle(handle); }

}  // namespace platform
