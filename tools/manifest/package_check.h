#pragma once
// The checks of the packages a manifest announces, by the upgrader's own rules: the product
// version it reads must equal the entry's version, the size the entry's size, and the package
// must pass the signer check that every client applies after downloading it.
#include <filesystem>
#include <string>

#include "app/manifest/update_entry.h"
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/problems.h"

// Checks the file that holds the entry's package; shownAs names it in the messages.
void CheckPackageFile(const UpdateEntry& entry, const std::filesystem::path& file, const std::string& shownAs,
                      int line, ProblemList& problems);

// Each package is the file of the entry's file name (the name clients save it under) in folder.
void CheckLocalPackages(const LoadedManifest& manifest, const std::string& folder, ProblemList& problems);

// Each package is fetched from its address as clients fetch it ("skq=" and a number added to its query)
// into a private temporary folder, and checked there.
void CheckOnlinePackages(const LoadedManifest& manifest, ProblemList& problems);
