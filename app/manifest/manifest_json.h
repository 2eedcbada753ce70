#pragma once
// What a manifest yielded, as one JSON object: "history", "upgraderVersion" and "entries" with the
// fields of each entry that the manifest sets.
#include <deque>
#include <string>

#include "app/manifest/manifest_contents.h"
#include "app/manifest/update_entry.h"

// UTF-8 text ending in a newline, one entry per line.
std::string ManifestJson(const ManifestTexts& texts, const std::deque<UpdateEntry>& entries);
