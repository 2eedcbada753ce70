#include "platform/resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/strings.h"

namespace platform {
namespace {

struct Registered {
  const EmbeddedResourceEntry* entries;
  size_t count;
  const void* moduleBase;  // load address of the module that holds the entries
};

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::vector<Registered>& Registry() {
  static std::vector<Registered> r;
  return r;
}

const void* ModuleBaseOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// Searches the registered tables; with a module base only those of that module.
std::span<const uint8_t> Find(std::u16string_view name, std::u16string_view type, const void* moduleBase) {
  std::lock_guard lock(RegistryMutex());
  for (const Registered& reg : Registry()) {
    if (moduleBase != nullptr && reg.moduleBase != moduleBase) continue;
    for (size_t i = 0; i < reg.count; ++i) {
      const EmbeddedResourceEntry& e = reg.entries[i];
      if (EqualsIgnoreCaseAscii(e.name, name) && EqualsIgnoreCaseAscii(e.type, type)) {
        return {e.begin, static_cast<size_t>(e.end - e.begin)};
      }
    }
  }
  return {};
}

}  // namespace

EmbeddedResourceRegistration::EmbeddedResourceRegistration(const EmbeddedResourceEntry* entries, size_t count)
    : entries_(entries) {
  const void* base = ModuleBaseOf(entries);
  std::lock_guard lock(RegistryMutex());
  Registry().push_back({entries, count, base});
}

EmbeddedResourceRegistration::~EmbeddedResourceRegistration() {
  std::lock_guard lock(RegistryMutex());
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [this](const Registered& x) { return x.entries == entries_; }), r.end());
}

std::span<const uint8_t> FindResourceW(std::u16string_view name, std::u16string_view type) {
  return Find(name, type, nullptr);
}

}  // namespace platform

// Every module that embeds files carries this entry point: a loaded shared library is asked
// through it for its own files (see platform/linux/posix/module.cpp).
extern "C" __attribute__((visibility("default"))) const uint8_t* vesk_platform_find_module_resource(
    const char16_t* name, size_t nameLength, const char16_t* type, size_t typeLength, size_t* size) {
  const void* base = platform::ModuleBaseOf(reinterpret_cast<const void*>(&vesk_platform_find_module_resource));
  const auto found = platform::Find({name, nameLength}, {type, typeLength}, base);
  *size = found.size();
  return found.data();
}
