/*
 * Keeps a mutex-guarded list of the entry tables that registration objects add and remove, and
 * answers lookups by scanning them in registration order.
 */
#include "platform/resources.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/strings.h"

namespace platform {
namespace {

// Borrows the table without copying it, so the table must outlive its registration.
struct Registered {
  const EmbeddedResourceEntry* entries;
  size_t count;
};

// Built on first use, like the list below, so a static registration in another source file finds
// both ready and is destroyed before them.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::vector<Registered>& Registry() {
  static std::vector<Registered> r;
  return r;
}

}  // namespace

EmbeddedResourceRegistration::EmbeddedResourceRegistration(const EmbeddedResourceEntry* entries, size_t count)
    : entries_(entries) {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back({entries, count});
}

EmbeddedResourceRegistration::~EmbeddedResourceRegistration() {
  std::lock_guard lock(RegistryMutex());
  auto& r = Registry();
  // The table's address is its identity; its entries are not compared.
  r.erase(std::remove_if(r.begin(), r.end(), [this](const Registered& x) { return x.entries == entries_; }), r.end());
}

std::span<const uint8_t> FindResource(std::u16string_view name, std::u16string_view type) {
  std::lock_guard lock(RegistryMutex());
  for (const Registered& reg : Registry()) {
    for (size_t i = 0; i < reg.count; ++i) {
      const EmbeddedResourceEntry& e = reg.entries[i];
      if (EqualsIgnoreCaseAscii(e.name, name) && EqualsIgnoreCaseAscii(e.type, type)) {
        // The first match wins; end lies one past the last byte.
        return {e.begin, static_cast<size_t>(e.end - e.begin)};
      }
    }
  }
  return {};
}

}  // namespace platform
