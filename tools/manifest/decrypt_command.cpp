/*
 * Reads a published body, deciphers it with the key from the options and writes the plain text,
 * ending with status 1 at the first step that fails.
 */
#include "app/manifest/manifest_cipher.h"
#include "tools/manifest/commands.h"
#include "tools/manifest/manifest_text.h"
#include "tools/manifest/tool_files.h"

int DecryptCommand(const std::string& in, const std::string& out, const ToolOptions& options) {
  std::string error;
  const std::optional<std::string> body = ReadWholeFile(in, error);
  if (!body) return Fail(error);
  const std::optional<std::string> deciphered = DecipherManifestBody(*body, ManifestDesKey(options.key));
  if (!deciphered) return Fail("the DES cipher is not available (OpenSSL legacy provider)");
  // A wrong key is noticed only here, when the deciphered bytes do not form a manifest text.
  const std::optional<std::string> plain = PlainText(*deciphered);
  if (!plain) return Fail(in + " does not decipher to a manifest text (wrong key?)");
  return WriteWholeFile(out, *plain, error) ? 0 : Fail(error);
}
