/*
 * Loads a manifest and prints what CheckManifest finds; a failed load or an error gives status 1,
 * while warnings alone leave it 0.
 */
#include "tools/manifest/commands.h"
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/manifest_checks.h"

int CheckCommand(const std::string& in, const ToolOptions& options) {
  std::string error;
  const std::unique_ptr<LoadedManifest> manifest = LoadManifestFile(in, options.key, options.downloadBase, error);
  if (!manifest) return Fail(error);
  const ProblemList problems = CheckManifest(*manifest, options);
  problems.Print(stderr, in);
  return problems.HasErrors() ? 1 : 0;
}
