#include "platform/resources.h"

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

// The resources that windres compiled into the module's image. FindResourceW itself reads "#202" as
// the numeric id 202 and compares names and types without case.
std::span<const uint8_t> FindResourceW(ModuleHandle module, std::u16string_view name, std::u16string_view type) {
  if (module == nullptr || name.empty() || type.empty()) return {};
  const auto image = static_cast<HMODULE>(module);
  HRSRC found = ::FindResourceW(image, WideText(name).c_str(), WideText(type).c_str());
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(image, found);
  const auto* data = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (data == nullptr) return {};
  return {data, SizeofResource(image, found)};
}

std::span<const uint8_t> FindResourceW(std::u16string_view name, std::u16string_view type) {
  return FindResourceW(ProgramModule(), name, type);
}

}  // namespace platform
