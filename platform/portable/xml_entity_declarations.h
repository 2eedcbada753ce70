#pragma once
// The entity declarations of an XML text, found before any parser sees it. A document type may
// declare entities that expand into one another, and a small text then grows to gigabytes (MSXML
// expands them; Wine's MSXML takes ProhibitDTD and parses the document type all the same). No text
// that the upgrader reads needs an entity of its own, so the document refuses every text that
// declares one, on every platform alike.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/xml_document.h"

namespace platform {

// The byte offset of the first entity declaration ("<!ENTITY", general or parameter) of the text,
// read as XML reads it: what comments, processing instructions and CDATA sections hold, and what the
// quoted literals of a document type hold, is no declaration. nullopt when the text declares none.
std::optional<size_t> FindEntityDeclaration(std::string_view text);

// When the text declares an entity: the verdict of its refusal (where the declaration starts), and
// true.
bool RefuseEntityDeclarations(std::string_view text, XmlParseVerdict& verdict);

}  // namespace platform
