// Arbitrary bytes as the per-user registry's document: parsed, queried, changed as the upgrader
// changes it and written back. What is written is a fixed point: read and written again it comes out
// the same, so a read-modify-write changes only what it changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/linux/posix/registry_document.h"
#include "platform/registry.h"

namespace {

constexpr std::u16string_view kKey = u"Software\\Lorvane\\Vesk";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::RegistryDocument doc = platform::RegistryDocument::Parse(text);
  size_t found = doc.KeyExists(u"Software\\Lorvane") ? 1 : 0;
  for (const std::u16string_view name : {u"UserData_Path", u"ignoreversion", u"Count", u"List", u"Blob"}) {
    if (const platform::RegistryValue* value = doc.FindValue(kKey, name)) found += value->data.size();
  }
  const std::string read = doc.Serialize();
  if (platform::RegistryDocument::Parse(read).Serialize() != read) __builtin_trap();

  doc.SetValue(kKey, u"ignoreversion", platform::RegistryValue{platform::kRegSz, platform::RegistryTextData(u"2.1.0.5")});
  doc.SetValue(kKey, u"Blob", platform::RegistryValue{platform::kRegBinary, {0x00, 0xAB, 0x10}});
  doc.DeleteValue(kKey, u"Count");
  doc.AddKey(u"Software\\Lorvane\\Vesk\\Install");
  const std::string changed = doc.Serialize();
  if (platform::RegistryDocument::Parse(changed).Serialize() != changed) __builtin_trap();
  return found == SIZE_MAX ? 1 : 0;
}
