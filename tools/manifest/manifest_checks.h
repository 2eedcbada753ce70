#pragma once
// Every check a manifest gets before it is published: its document, then its packages when a
// folder of them is named or the addresses are to be fetched.
#include "tools/manifest/commands.h"
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/problems.h"

ProblemList CheckManifest(const LoadedManifest& manifest, const ToolOptions& options);

// Prints the problems; true when they hold no error, or when the options force publishing.
bool ReportAndDecide(const ProblemList& problems, const std::string& file, const ToolOptions& options);
