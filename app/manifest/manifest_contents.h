#pragma once
// Turns a received manifest body into the history text, the upgrader's announced version and one
// UpdateEntry per child node of "UpdateList".
#include <deque>
#include <string>
#include <string_view>

#include "app/manifest/manifest_reader.h"
#include "app/manifest/update_entry.h"

struct ManifestTexts {
  std::u16string history;          // "|" separates its lines; empty when the manifest has none
  std::u16string upgraderVersion;  // version of the entry named "upgrade"; empty when there is none
};

// Loads body into the reader (deciphered when the reader's flag is set, with its key), selects
// "UpdateList" and walks its child nodes in order: "history" (any case) sets the history text, every
// other node is appended to entries. Relative package paths are completed with downloadBase. True
// when the body held an "UpdateList" document; otherwise nothing is appended.
bool ReadManifest(ManifestReader& reader, std::string_view body, std::u16string_view downloadBase,
                  ManifestTexts& texts, std::deque<UpdateEntry>& entries);
