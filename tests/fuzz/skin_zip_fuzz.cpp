// Arbitrary bytes as a skin archive held in memory: opened and indexed, and the entries a skin reads
// (names in any case) read whole and checked.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/resources/zip_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norui::CUIZipLoader loader;
  if (!loader.OpenMemory(std::vector<uint8_t>(data, data + size))) return 0;
  size_t total = 0;
  std::vector<uint8_t> bytes;
  for (const std::u16string_view name : {u"resources.xml", u"XMLS/Main.xml", u"images/icon.png", u"missing.xml"}) {
    if (loader.ReadEntry(bytes, name)) total += bytes.size();
  }
  return total == SIZE_MAX ? 1 : 0;
}
