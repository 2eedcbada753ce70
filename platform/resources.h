#pragma once
// Files embedded into a program at build time (cmake: vesk_embed_resources), found by name and type
// in the program or in one loaded module. Names and types compare without regard to ASCII case;
// numeric ids are written "#202". The bytes stay valid while their module is loaded; lookups may
// run on any thread.
//
// Windows: PE resources compiled by windres from the script of vesk_resource_script, found with
// FindResourceW, LoadResource, LockResource and SizeofResource.
// Linux: the files linked in as data and registered by each module's generated source
// (EmbeddedResourceRegistration), a loaded library asked through its own entry point, in
// platform/linux/posix/resources.cpp and module.cpp.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/module.h"

namespace platform {

struct EmbeddedResourceEntry {
  const char16_t* name;
  const char16_t* type;
  const unsigned char* begin;
  const unsigned char* end;
};

// Lives in the generated source of each module that links its files in as data (not Windows, whose
// programs carry PE resources); registers them for the module's lifetime.
class EmbeddedResourceRegistration {
 public:
  EmbeddedResourceRegistration(const EmbeddedResourceEntry* entries, size_t count);
  ~EmbeddedResourceRegistration();
  EmbeddedResourceRegistration(const EmbeddedResourceRegistration&) = delete;
  EmbeddedResourceRegistration& operator=(const EmbeddedResourceRegistration&) = delete;

 private:
  const EmbeddedResourceEntry* entries_;
};

// The bytes of a resource, or an empty span with a null data pointer when there is none.
std::span<const uint8_t> FindResourceW(std::u16string_view name, std::u16string_view type);
// The same, among the files embedded into one module: the program (all files this program
// registered) or a loaded shared library (only its own files). No module has no resources.
std::span<const uint8_t> FindResourceW(ModuleHandle module, std::u16string_view name, std::u16string_view type);

}  // namespace platform
