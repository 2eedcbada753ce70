#pragma once
// Calls looked up at run time in a system DLL, for those that some Windows versions lack. For win32
// sources only; includes <windows.h>.
#include <windows.h>

namespace platform {

// The function `name` of the loaded module `module` ("kernel32"), as a pointer of type Call; null
// when the module is not loaded or has no such function.
template <typename Call>
Call RunTimeCall(const wchar_t* module, const char* name) {
  const HMODULE handle = GetModuleHandleW(module);
  if (!handle) return nullptr;
  // GetProcAddress answers one generic function type; the detour through void(*)() tells the
  // compiler that the real type is known to us.
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

}  // namespace platform
