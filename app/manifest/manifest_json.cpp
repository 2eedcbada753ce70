/*
 * Builds the JSON text by joining strings: ManifestJson lays out the object, EntryJson one entry,
 * and Quoted makes an escaped UTF-8 literal of each text value. Field names are fixed text and
 * bypass Quoted.
 */
#include "app/manifest/manifest_json.h"

#include <cstdio>

#include "platform/strings.h"

namespace {

std::string Quoted(std::u16string_view text) {
  std::string out = "\"";
  // Going byte by byte is enough: in UTF-8 the bytes of a multi-byte character are 0x80 or above,
  // so none is mistaken for a quote, a backslash or a control character.
  for (const char c : platform::Utf16ToUtf8(text)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string EntryJson(const UpdateEntry& entry) {
  return "{\"name\": " + Quoted(entry.name) + ", \"n\": " + Quoted(entry.nText) + ", \"version\": " +
         Quoted(entry.version) + ", \"address\": " + Quoted(entry.address) + ", \"fileName\": " +
         Quoted(entry.fileName) + ", \"windowClass\": " + Quoted(entry.windowClass) + ", \"d\": " +
         Quoted(entry.dText) + ", \"ef\": " + Bool(entry.efFlag) + ", \"rd\": " + Bool(entry.rdFlag) +
         ", \"cf\": " + Bool(entry.cfFlag) + ", \"u\": " + Bool(entry.uFlag) +
         ", \"sz\": " + std::to_string(entry.szValue) + ", \"p\": " + std::to_string(entry.pValue) + "}";
}

}  // namespace

std::string ManifestJson(const ManifestTexts& texts, const std::deque<UpdateEntry>& entries) {
  std::string json = "{\n  \"history\": " + Quoted(texts.history) + ",\n  \"upgraderVersion\": " +
                     Quoted(texts.upgraderVersion) + ",\n  \"entries\": [";
  // The comma precedes every entry but the first, so none trails the last.
  for (size_t i = 0; i < entries.size(); ++i) json += (i ? ",\n    " : "\n    ") + EntryJson(entries[i]);
  json += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}
