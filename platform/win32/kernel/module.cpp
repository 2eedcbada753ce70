#include "platform/module.h"

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

ModuleHandle ProgramModule() { return GetModuleHandleW(nullptr); }

ModuleHandle LoadModule(std::u16string_view path) {
  if (path.empty()) return nullptr;
  return LoadLibraryW(WideText(path).c_str());
}

void FreeLibrary(ModuleHandle module) {
  if (module != nullptr && module != ProgramModule()) ::FreeLibrary(static_cast<HMODULE>(module));
}

void* GetProcAddress(ModuleHandle module, const std::string& name) {
  // The program's own exports, if a build gave it any, are no plug-in entry points.
  if (module == nullptr || module == ProgramModule()) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), name.c_str()));
}

}  // namespace platform
