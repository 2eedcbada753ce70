#include "app/manifest/manifest_contents.h"

#include <cstdint>
#include <limits>

#include "platform/strings.h"

namespace {

using platform::EqualsIgnoreCaseAscii;
using platform::ToLowerAscii;

// The node name a DOM gives each kind of node.
std::u16string NodeName(pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_pcdata:
      return u"#text";
    case pugi::node_cdata:
      return u"#cdata-section";
    case pugi::node_comment:
      return u"#comment";
    default:
      return platform::Utf8ToUtf16(node.name());
  }
}

void AppendDescendantText(pugi::xml_node element, std::string& text) {
  for (pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_element) {
      AppendDescendantText(child, text);
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    }
  }
}

// A DOM node's text content: the node's own value for text, comments and processing instructions,
// and the text of all descendant text and CDATA nodes for an element.
std::u16string TextContent(pugi::xml_node node) {
  if (node.type() != pugi::node_element) return platform::Utf8ToUtf16(node.value());
  std::string text;
  AppendDescendantText(node, text);
  return platform::Utf8ToUtf16(text);
}

// The value's leading decimal integer after white space, with an optional sign; 0 when there is
// none. Values beyond the range stop at its ends, as the C library's conversions do.
int64_t LeadingInteger(std::u16string_view value, int64_t low, int64_t high) {
  size_t at = 0;
  while (at < value.size() && (value[at] == u' ' || (value[at] >= u'\t' && value[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < value.size() && (value[at] == u'+' || value[at] == u'-')) negative = value[at++] == u'-';
  int64_t result = 0;
  for (; at < value.size() && value[at] >= u'0' && value[at] <= u'9'; ++at) {
    const int digit = value[at] - u'0';
    if (negative) {
      result = result < (low + digit) / 10 ? low : result * 10 - digit;
    } else {
      result = result > (high - digit) / 10 ? high : result * 10 + digit;
    }
  }
  return result;
}

// The file name is a path inside the download folder: anything that could leave it, or name no
// file at all, is no usable name.
bool IsUsableFileName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == std::u16string_view::npos;
}

void SetAddress(UpdateEntry& entry, std::u16string_view value, std::u16string_view downloadBase) {
  const bool absolute = ToLowerAscii(value.substr(0, 4)) == u"http";
  entry.address = absolute ? std::u16string(value) : std::u16string(downloadBase) + std::u16string(value);
  // Only a "/" of the value itself ends a path: the slashes in the base address's scheme do not,
  // so a relative value without "/" names no file.
  const size_t valueStart = absolute ? 0 : downloadBase.size();
  // The name ends before the query and the fragment: a signed address's query is no part of it.
  const size_t pathEnd = entry.address.find_first_of(u"?#", valueStart);
  const size_t slash = entry.address.rfind(u'/', pathEnd == std::u16string::npos ? pathEnd : pathEnd - 1);
  std::u16string name;
  if (slash != std::u16string::npos && slash > 0 && slash >= valueStart) {
    name = entry.address.substr(slash + 1, pathEnd == std::u16string::npos ? pathEnd : pathEnd - slash - 1);
  }
  entry.fileName = IsUsableFileName(name) ? name : entry.name + u".exe";
}

void FillEntry(UpdateEntry& entry, pugi::xml_node element, std::u16string_view downloadBase) {
  for (pugi::xml_node child : element.children()) {
    const std::u16string field = NodeName(child);
    const auto is = [&field](std::u16string_view name) { return EqualsIgnoreCaseAscii(field, name); };
    if (is(u"n")) {
      entry.nText = TextContent(child);
    } else if (is(u"v")) {
      entry.version = TextContent(child);
    } else if (is(u"f")) {
      SetAddress(entry, TextContent(child), downloadBase);
    } else if (is(u"cn")) {
      entry.windowClass = TextContent(child);
    } else if (is(u"cf")) {
      entry.cfFlag = ToLowerAscii(TextContent(child)) != u"false";
    } else if (is(u"ef")) {
      entry.efFlag = ToLowerAscii(TextContent(child)) != u"false";
    } else if (is(u"rd")) {
      entry.rdFlag = ToLowerAscii(TextContent(child)) != u"false";
    } else if (is(u"d")) {
      entry.dText = TextContent(child);
    } else if (is(u"u")) {
      entry.uFlag = ToLowerAscii(TextContent(child)) == u"true";
    } else if (is(u"p")) {
      entry.pValue = static_cast<int32_t>(LeadingInteger(TextContent(child), std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max()));
    } else if (is(u"sz")) {
      entry.szValue = LeadingInteger(TextContent(child), std::numeric_limits<int64_t>::min(),
                                     std::numeric_limits<int64_t>::max());
    }
  }
}

}  // namespace

bool ReadManifest(ManifestReader& reader, std::string_view body, std::u16string_view downloadBase,
                  ManifestTexts& texts, std::deque<UpdateEntry>& entries) {
  reader.Load(body.data(), body.size());
  reader.SetRootName(u"UpdateList");
  const bool found = reader.SelectRoot();
  for (pugi::xml_node node : reader.Root().children()) {
    const std::u16string name = NodeName(node);
    if (EqualsIgnoreCaseAscii(name, u"history")) {
      texts.history = TextContent(node);
      continue;
    }
    UpdateEntry& entry = entries.emplace_back();
    entry.name = ToLowerAscii(name);
    FillEntry(entry, node, downloadBase);
    if (EqualsIgnoreCaseAscii(entry.name, u"upgrade")) texts.upgraderVersion = entry.version;
  }
  return found;
}
