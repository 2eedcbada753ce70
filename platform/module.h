#pragma once
// Modules: the running program and shared libraries loaded at run time (plug-ins), each a source of
// embedded resources (platform/resources.h). A loaded library stays until FreeLibrary; failures are
// null results, and the calls may run on any thread.
//
// Windows: GetModuleHandleW(nullptr), LoadLibraryW, FreeLibrary and GetProcAddress.
// Linux: dlopen, dlclose and dlsym, in platform/linux/posix/module.cpp.
#include <string>
#include <string_view>

namespace platform {

// Null stands for no module.
using ModuleHandle = void*;

ModuleHandle ProgramModule();
// Null when the library cannot be loaded.
ModuleHandle LoadModule(std::u16string_view path);
// Releases a module from LoadModule; the program module and null are ignored.
void FreeLibrary(ModuleHandle module);
// The address of a function a loaded library exports, or null. The program module exports none.
void* GetProcAddress(ModuleHandle module, const std::string& name);

}  // namespace platform
