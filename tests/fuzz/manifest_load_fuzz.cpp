// Reads arbitrary bytes as a received manifest body, deciphered and as they are, through the
// whole path from Load to the entry list and its JSON form.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_json.h"
#include "app/manifest/manifest_reader.h"

// The seeds are enciphered with this key.
constexpr std::string_view kFuzzKey = "fuzzkey1";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const bool decipher : {true, false}) {
    ManifestReader reader;
    reader.SetKey(kFuzzKey);
    reader.SetDeciphering(decipher);
    ManifestTexts texts;
    std::deque<UpdateEntry> entries;
    ReadManifest(reader, body, u"http://dl.example", texts, entries);
    ManifestJson(texts, entries);
  }
  return 0;
}
