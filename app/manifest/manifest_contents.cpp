#include "app/manifest/manifest_contents.h"

#include <cstdint>
#include <limits>

#include "platform/strings.h"

namespace {

using platform::EqualsIgnoreCaseAscii;
using platform::ToLowerAscii;
using platform::XmlNode;
using platform::XmlNodeKind;

void AppendDescendantText(XmlNode element, std::u16string& text) {
  for (XmlNode child = element.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    if (child.Kind() == XmlNodeKind::kElement) {
      AppendDescendantText(child, text);
    } else if (child.Kind() == XmlNodeKind::kText || child.Kind() == XmlNodeKind::kCData) {
      text += child.Value();
    }
  }
}

// A DOM node's text content: the node's own value for text, comments and processing instructions,
// and the text of all descendant text and CDATA nodes for an element.
std::u16string TextContent(XmlNode node) {
  if (node.Kind() != XmlNodeKind::kElement) return node.Value();
  std::u16string text;
  AppendDescendantText(node, text);
  return text;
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

void FillEntry(UpdateEntry& entry, XmlNode element, std::u16string_view downloadBase) {
  for (XmlNode child = element.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    const std::u16string field = child.Name();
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
  for (XmlNode node = reader.Root().FirstChild(); !node.IsNull(); node = node.NextSibling()) {
    const std::u16string name = node.Name();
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
