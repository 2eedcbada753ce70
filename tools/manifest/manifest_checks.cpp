/*
 * Gathers the findings of the document check and the package checks in one list, which then
 * decides whether a command may go on.
 */
#include "tools/manifest/manifest_checks.h"

#include "tools/manifest/document_check.h"
#include "tools/manifest/package_check.h"

ProblemList CheckManifest(const LoadedManifest& manifest, const ToolOptions& options) {
  ProblemList problems;
  CheckDocument(manifest, problems);
  // Packages are looked at only when an UpdateList document was found.
  if (manifest.found && options.packages) CheckLocalPackages(manifest, *options.packages, problems);
  if (manifest.found && options.online) CheckOnlinePackages(manifest, problems);
  return problems;
}

bool ReportAndDecide(const ProblemList& problems, const std::string& file, const ToolOptions& options) {
  problems.Print(stderr, file);
  return !problems.HasErrors() || options.force;
}
