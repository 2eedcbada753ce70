#pragma once
// A manifest as the upgrader receives it and reads it: a plain text is first turned into the body
// that `encrypt` would publish, and the body is read by the upgrader's own reader.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_reader.h"
#include "app/manifest/update_entry.h"
#include "platform/xml_document.h"

struct LoadedManifest {
  std::string path;          // as named on the command line, for messages
  std::string plain;         // the published text, its byte-order mark included
  std::string body;          // the enciphered body the server sends
  std::string documentText;  // the UTF-8 text the reader parses; node offsets point into it
  ManifestReader reader;     // holds the parsed document
  bool found = false;        // the body held an UpdateList document
  ManifestTexts texts;
  std::deque<UpdateEntry> entries;
  std::vector<int> entryLines;  // the line of each entry

  // The line of the text at which the node starts (1 for the first); 0 when unknown. An offset past
  // the end (where a parse error may point) is on the last line.
  int LineOf(platform::XmlNode node) const;
  int LineAtOffset(ptrdiff_t offset) const;
};

// Reads a plain text (UTF-8 with or without mark, UTF-16LE) or a published body. Relative package
// paths are completed with downloadBase, as the upgrader completes them.
std::unique_ptr<LoadedManifest> ReadManifestText(const std::string& path, const std::string& bytes,
                                                 const std::string& keyText, const std::u16string& downloadBase,
                                                 std::string& error);
std::unique_ptr<LoadedManifest> LoadManifestFile(const std::string& path, const std::string& keyText,
                                                 const std::u16string& downloadBase, std::string& error);
