/*
 * Loads shared libraries and finds functions and resources in them. The running program has a
 * marker handle of its own, which goes to the program's resource lookup and never to the dl
 * functions.
 */
#include "platform/module.h"

#include <dlfcn.h>

#include <string>

#include "platform/resources.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Only its address is used, as a handle that is neither null nor from dlopen.
char programModuleTag;

using FindModuleResource = const uint8_t* (*)(const char16_t*, size_t, const char16_t*, size_t, size_t*);

}  // namespace

ModuleHandle ProgramModule() { return &programModuleTag; }

ModuleHandle LoadModule(std::u16string_view path) {
  if (path.empty()) return nullptr;
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
  return dlopen(Utf16ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void FreeLibrary(ModuleHandle module) {
  if (module != nullptr && module != ProgramModule()) dlclose(module);
}

void* GetProcAddress(ModuleHandle module, const std::string& name) {
  if (module == nullptr || module == ProgramModule()) return nullptr;
  return dlsym(module, name.c_str());
}

std::span<const uint8_t> FindResourceW(ModuleHandle module, std::u16string_view name, std::u16string_view type) {
  if (module == nullptr) return {};
  if (module == ProgramModule()) return FindResourceW(name, type);
  // A module offers its resources by exporting this function; one without it yields an empty span.
  const auto find = reinterpret_cast<FindModuleResource>(dlsym(module, "vesk_platform_find_module_resource"));
  if (find == nullptr) return {};
  size_t size = 0;
  const uint8_t* data = find(name.data(), name.size(), type.data(), type.size(), &size);
  if (data == nullptr) return {};
  return {data, size};
}

}  // namespace platform
