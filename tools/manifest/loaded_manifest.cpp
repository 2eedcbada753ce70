/*
 * Turns the bytes of a file into a LoadedManifest, whether they are a published body or a plain
 * text. Bytes that decipher to a marked text are kept as the body; others are taken as plain text,
 * given a mark and enciphered. Both ways then meet at the same reader, which parses the body, and
 * lines are counted in the text that this reader returns.
 */
#include "tools/manifest/loaded_manifest.h"

#include <algorithm>
#include <optional>

#include "app/manifest/manifest_cipher.h"
#include "platform/strings.h"
#include "tools/manifest/manifest_text.h"
#include "tools/manifest/tool_files.h"

namespace {

using platform::kDesBlockSize;

// A published body deciphers to a marked text followed by fewer than eight zero bytes of filling.
std::optional<std::string> PublishedText(const std::string& bytes, const platform::DesKey& key) {
  // A body is made of whole cipher blocks, so a file of 20 bytes is taken as plain text without
  // deciphering.
  if (bytes.empty() || bytes.size() % kDesBlockSize != 0) return std::nullopt;
  const std::optional<std::string> deciphered = DecipherManifestBody(bytes, key);
  if (!deciphered) return std::nullopt;
  std::optional<std::string> plain = PlainText(*deciphered);
  if (!plain) return std::nullopt;
  const std::string_view filling = std::string_view(*deciphered).substr(plain->size());
  // A text of 13 bytes fills two blocks with 3 zero bytes; a whole block of filling, or other
  // bytes after the first zero character, means this was no published body.
  if (filling.size() >= kDesBlockSize || filling.find_first_not_of('\0') != std::string_view::npos) return std::nullopt;
  return plain;
}

}  // namespace

int LoadedManifest::LineAtOffset(ptrdiff_t offset) const {
  if (offset < 0) return 0;
  const size_t end = std::min(static_cast<size_t>(offset), documentText.size());
  return 1 + static_cast<int>(std::count(documentText.begin(), documentText.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

int LoadedManifest::LineOf(platform::XmlNode node) const { return LineAtOffset(node.SourceOffset()); }

std::unique_ptr<LoadedManifest> ReadManifestText(const std::string& path, const std::string& bytes,
                                                 const std::string& keyText, const std::u16string& downloadBase,
                                                 std::string& error) {
  auto manifest = std::make_unique<LoadedManifest>();
  manifest->path = path;
  const platform::DesKey key = ManifestDesKey(keyText);
  if (std::optional<std::string> published = PublishedText(bytes, key)) {
    manifest->plain = std::move(*published);
    manifest->body = bytes;
  } else {
    // A body enciphered with another key also lands here and is enciphered again as if it were
    // plain; no error is set for it.
    manifest->plain = WithByteOrderMark(bytes);
    std::optional<std::string> body = EncipherManifestText(manifest->plain, key);
    if (!body) {
      error = "the DES cipher is not available (OpenSSL legacy provider)";
      return nullptr;
    }
    manifest->body = std::move(*body);
  }
  ManifestReader& reader = manifest->reader;
  reader.SetKey(keyText);
  reader.SetDeciphering(true);
  manifest->found = ReadManifest(reader, manifest->body, downloadBase, manifest->texts, manifest->entries);
  manifest->documentText = reader.DocumentText(manifest->body.data(), manifest->body.size());
  // LineOf counts in documentText, which must therefore be filled before this loop. History
  // elements are skipped so that entryLines runs in step with entries, index by index.
  for (platform::XmlNode node = reader.Root().FirstChild(); !node.IsNull(); node = node.NextSibling()) {
    const bool history = platform::EqualsIgnoreCaseAscii(node.Name(), u"history");
    if (!history) manifest->entryLines.push_back(manifest->LineOf(node));
  }
  return manifest;
}

std::unique_ptr<LoadedManifest> LoadManifestFile(const std::string& path, const std::string& keyText,
                                                 const std::u16string& downloadBase, std::string& error) {
  const std::optional<std::string> bytes = ReadWholeFile(path, error);
  if (!bytes) return nullptr;
  return ReadManifestText(path, *bytes, keyText, downloadBase, error);
}
