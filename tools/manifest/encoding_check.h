#pragma once
// Checks of the characters of a manifest that the upgrader's reading hides: bytes that are no
// UTF-8 (shown as replacement characters) and ampersands that start no reference (a DOM parser
// refuses the whole document for them).
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/problems.h"

void CheckEncoding(const LoadedManifest& manifest, ProblemList& problems);
void CheckReferences(const LoadedManifest& manifest, ProblemList& problems);

// The offset of every byte sequence of text that is not well-formed UTF-8.
std::vector<size_t> InvalidUtf8Offsets(std::string_view text);
