#include "platform/portable/xml_entity_declarations.h"

namespace platform {
namespace {

constexpr std::string_view kComment = "<!--";
constexpr std::string_view kInstruction = "<?";
constexpr std::string_view kCData = "<![CDATA[";
constexpr std::string_view kDocumentType = "<!DOCTYPE";
constexpr std::string_view kEntity = "<!ENTITY";

// Where the text goes on after the construct that starts at `at` with `open` and ends with `close`:
// just behind it, or npos when it never ends.
size_t Behind(std::string_view text, size_t at, std::string_view open, std::string_view close) {
  const size_t end = text.find(close, at + open.size());
  return end == std::string_view::npos ? end : end + close.size();
}

// Moves `at` behind a comment or a processing instruction that starts there; false when none does.
bool SkipOpaque(std::string_view text, size_t& at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with(kComment)) {
    at = Behind(text, at, kComment, "-->");
  } else if (rest.starts_with(kInstruction)) {
    at = Behind(text, at, kInstruction, "?>");
  } else {
    return false;
  }
  return true;
}

// Reads the document type whose name starts at `at`, up to its closing ">", and leaves `at` behind
// it. Its internal subset ("[" ... "]") holds the declarations; a quoted literal (an external
// identifier, an entity's or an attribute's value) may hold "[", "]", ">" and "<!--" as text.
std::optional<size_t> EntityInDocumentType(std::string_view text, size_t& at) {
  bool subset = false;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"' || c == '\'') {
      at = Behind(text, at, std::string_view(&c, 1), std::string_view(&c, 1));
    } else if (!subset) {
      ++at;
      if (c == '[') subset = true;
      if (c == '>') return std::nullopt;
    } else if (text.substr(at).starts_with(kEntity)) {
      return at;
    } else if (!SkipOpaque(text, at)) {
      if (c == ']') subset = false;
      ++at;
    }
  }
  return std::nullopt;
}

}  // namespace

// Outside a document type an entity declaration is not well-formed; it is found there as well, so
// that no parser that takes it all the same ever sees it.
std::optional<size_t> FindEntityDeclaration(std::string_view text) {
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kEntity)) return at;
    if (SkipOpaque(text, at)) continue;
    if (rest.starts_with(kCData)) {
      at = Behind(text, at, kCData, "]]>");
    } else if (rest.starts_with(kDocumentType)) {
      at += kDocumentType.size();
      if (const std::optional<size_t> entity = EntityInDocumentType(text, at)) return entity;
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

bool RefuseEntityDeclarations(std::string_view text, XmlParseVerdict& verdict) {
  const std::optional<size_t> declaration = FindEntityDeclaration(text);
  if (!declaration) return false;
  verdict.ok = false;
  verdict.description = u"the text declares an entity, which could expand to any size";
  verdict.offset = static_cast<ptrdiff_t>(*declaration);
  return true;
}

}  // namespace platform
