/*
 * Prints an enciphered manifest as JSON: the whole file is read, a reader set up with the caller's
 * key fills the texts and entries, and these become the JSON on standard output.
 */
#include <cstdio>

#include "app/manifest/manifest_json.h"
#include "app/manifest/manifest_reader.h"
#include "tools/manifest/commands.h"
#include "tools/manifest/tool_files.h"

int ShowCommand(const std::string& in, const ToolOptions& options) {
  std::string error;
  const std::optional<std::string> body = ReadWholeFile(in, error);
  if (!body) return Fail(error);
  ManifestReader reader;
  reader.SetKey(options.key);
  reader.SetDeciphering(true);
  ManifestTexts texts;
  std::deque<UpdateEntry> entries;
  if (!ReadManifest(reader, *body, options.downloadBase, texts, entries)) {
    return Fail(in + " holds no manifest (wrong key, or not an enciphered UpdateList document)");
  }
  const std::string json = ManifestJson(texts, entries);
  std::fwrite(json.data(), 1, json.size(), stdout);
  // Output that fwrite only buffered can still fail here, so the flush decides the result.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : Fail("cannot write the output");
}
