#pragma once
// The checks of a manifest's text: everything the upgrader would read differently from what the
// release engineer meant, found from the document alone.
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/problems.h"

// The names of an entry's fields, as the upgrader reads them (in any case).
inline constexpr const char* kEntryFields[] = {"n", "v", "f", "cn", "cf", "ef", "rd", "d", "u", "p", "sz"};

void CheckDocument(const LoadedManifest& manifest, ProblemList& problems);
