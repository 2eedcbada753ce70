/*
 * Loads the manifest, prints its problems and writes its enciphered body. An error among them ends
 * the command before the output file is opened, unless options.force is set.
 */
#include "app/manifest/manifest_cipher.h"
#include "tools/manifest/commands.h"
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/manifest_checks.h"
#include "tools/manifest/tool_files.h"

int EncryptCommand(const std::string& in, const std::string& out, const ToolOptions& options) {
  std::string error;
  const std::unique_ptr<LoadedManifest> manifest = LoadManifestFile(in, options.key, options.downloadBase, error);
  if (!manifest) return Fail(error);
  if (!ReportAndDecide(CheckManifest(*manifest, options), in, options)) return 1;
  return WriteWholeFile(out, manifest->body, error) ? 0 : Fail(error);
}
