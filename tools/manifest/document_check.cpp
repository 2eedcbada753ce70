/*
 * Walks a loaded manifest and reports where the upgrader would ignore, replace or misread
 * something. DocumentChecker does the work in one pass: the raw text first, then the declaration,
 * the children of the root, and last the order of the entries. The walk compares the XML nodes,
 * which have the spelling and the lines, with the entries the reader made of them, which have the
 * values clients will use. Facts gathered per entry are kept in members, and CheckOrder relies on
 * them, so it has to run after CheckChildren.
 */
#include "tools/manifest/document_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "app/manifest/manifest_fetch.h"
#include "app/version_choice.h"
#include "platform/strings.h"
#include "tools/manifest/encoding_check.h"
#include "tools/manifest/manifest_text.h"
#include "tools/manifest/version_form.h"

namespace {

using platform::Utf16ToUtf8;
using platform::XmlNode;
using platform::XmlNodeKind;

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because tolower is undefined for negative values, which
  // bytes of UTF-8 text above 0x7F would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string RecognisedNames() {
  std::string list;
  for (const std::u16string_view name : kRecognisedEntryNames) list += (list.empty() ? "" : ", ") + Utf16ToUtf8(name);
  return list;
}

std::string FieldNames() {
  std::string list;
  for (const char* name : kEntryFields) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

// Counts the insertions, deletions and replacements that turn a into b, keeping a single row of
// the usual table. After round i, row[j] is the distance from the first i characters of a to the
// first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // row[j] still has the previous round's value here; it is saved before being overwritten,
      // since the next column needs it as its diagonal.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The recognised name a misspelt one was most likely meant to be; empty when none is close.
std::string ClosestEntryName(const std::string& name) {
  std::string best;
  // Starting at 4 lets only distances up to 3 count as close: "upgrad" is 1 away from "upgrade".
  // The strict comparison below keeps the earlier candidate on a tie.
  size_t bestDistance = 4;
  for (const std::u16string_view candidate : kRecognisedEntryNames) {
    const std::string text = Utf16ToUtf8(candidate);
    const size_t distance = EditDistance(name, text);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = text;
    }
  }
  return best;
}

// A DOM's text content of an element: all descendant text and CDATA.
void AppendText(XmlNode node, std::u16string& text) {
  // Text is appended in document order, and comments add nothing: both "1.<b>2</b>" and
  // "1.<!--x-->2" give "1.2".
  for (XmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    if (child.Kind() == XmlNodeKind::kElement) AppendText(child, text);
    if (child.Kind() == XmlNodeKind::kText || child.Kind() == XmlNodeKind::kCData) text += child.Value();
  }
}
std::string TextOf(XmlNode node) {
  std::u16string text;
  AppendText(node, text);
  return Utf16ToUtf8(text);
}

std::string NameOf(XmlNode node) { return Utf16ToUtf8(node.Name()); }

bool HasChildElement(XmlNode node) {
  for (XmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    if (child.Kind() == XmlNodeKind::kElement) return true;
  }
  return false;
}

// The value of the first attribute of that name; empty when there is none.
std::string AttributeOf(XmlNode node, std::u16string_view name) {
  for (const platform::XmlAttribute& attribute : node.Attributes()) {
    if (attribute.name == name) return Utf16ToUtf8(attribute.value);
  }
  return "";
}

// An empty text counts as blank too, because the search then finds nothing either.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool IsWholeNumber(std::string_view text, bool signAllowed) {
  if (signAllowed && !text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  // The size is tested after the sign is removed, so "-5" passes where a sign is allowed and "-"
  // alone does not. Numbers of up to 18 digits fit a signed 64-bit integer.
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// What a non-element node directly under UpdateList becomes, as the upgrader names it.
const char* NodeKind(XmlNode node) {
  switch (node.Kind()) {
    case XmlNodeKind::kComment:
      return "a comment";
    case XmlNodeKind::kCData:
      return "a CDATA section";
    case XmlNodeKind::kProcessingInstruction:
      return "a processing instruction";
    default:
      return "text";
  }
}

// Serves one run over one manifest: the sets and maps below start empty and fill up as entries are
// visited. The manifest and the problem list are held by reference and must outlive the checker.
class DocumentChecker {
 public:
  DocumentChecker(const LoadedManifest& manifest, ProblemList& problems) : m_(manifest), problems_(problems) {}

  void Run() {
    // These two checks need only the text, so they come before the test for a document: a bare "&"
    // can be the very reason why none was found.
    CheckEncoding(m_, problems_);
    CheckReferences(m_, problems_);
    if (!m_.found) {
      ReportNoDocument();
      return;
    }
    CheckDeclaration();
    // An oversized body does not end the run, so the remaining problems are reported along with
    // it.
    if (m_.body.size() > kManifestBodyLimit) {
      problems_.Error(0, "the published body has " + std::to_string(m_.body.size()) + " bytes; the upgrader reads " +
                             std::to_string(kManifestBodyLimit) + " at most and then finds no document");
    }
    CheckChildren();
    CheckOrder();
  }

 private:
  // Tells three causes apart, in this order: the parser refused the text, it accepted the text but
  // left the document without nodes, or there is a root under another name. Only the first has an
  // offset that leads to a line.
  void ReportNoDocument() {
    const platform::XmlParseVerdict& parsed = m_.reader.ParseResult();
    if (!parsed.ok) {
      problems_.Error(m_.LineAtOffset(parsed.offset), "not well-formed XML: " + Utf16ToUtf8(parsed.description) +
                                                          "; the upgrader reads no entry at all");
    } else if (m_.reader.Document().FirstChild().IsNull()) {
      problems_.Error(0, "no UpdateList document: more than one top-level element, or text beside it");
    } else {
      problems_.Error(0, "the root element is not UpdateList (written exactly so); the upgrader reads no entry at all");
    }
  }

  void CheckDeclaration() {
    for (XmlNode node = m_.reader.Document().FirstChild(); !node.IsNull(); node = node.NextSibling()) {
      if (node.Kind() != XmlNodeKind::kDeclaration) continue;
      const std::string encoding = Lower(AttributeOf(node, u"encoding"));
      // Only the wording of the message depends on this; either declared name is accepted with
      // either mark.
      const bool utf16 = IsUtf16LeText(m_.plain);
      // The reader takes the encoding from the mark; a declared Unicode encoding is harmless.
      if (!encoding.empty() && encoding != "utf-8" && encoding != "utf-16") {
        problems_.Error(m_.LineOf(node), "the declaration names the encoding " + Quote(encoding) + ", but the upgrader reads the text as " +
                                             (utf16 ? "UTF-16LE" : "UTF-8") + " by its byte-order mark: save the file as UTF-8");
      }
    }
  }

  void CheckChildren() {
    // Each child other than history takes the next entry, whatever its kind: a comment, an entry,
    // a history and another entry use index 0, 1, none and 2. This must match the way the reader
    // builds the entries, or nodes would be paired with the wrong values; at() throws if the walk
    // runs past them.
    size_t index = 0;  // into the entries, which hold every child but history
    int histories = 0;
    for (XmlNode node = m_.reader.Root().FirstChild(); !node.IsNull(); node = node.NextSibling()) {
      const int line = m_.LineOf(node);
      // Named as the reader names nodes: a processing instruction's target counts too.
      if (Lower(NameOf(node)) == "history") {
        // The second and later ones are still checked below, since the last is the one that takes
        // effect.
        if (++histories > 1) problems_.Error(line, "a second history element replaces the first");
        CheckHistory(node, line);
        continue;
      }
      const UpdateEntry& entry = m_.entries.at(index++);
      if (node.Kind() != XmlNodeKind::kElement) {
        problems_.Error(line, std::string(NodeKind(node)) + " directly under UpdateList becomes an entry named " +
                                  Quote(Utf16ToUtf8(entry.name)) + " (it moves the entries after it and the window's latest version); " +
                                  "put comments before <UpdateList> or inside an entry");
        // The index has already moved on, so the entries that follow stay paired correctly.
        continue;
      }
      CheckEntry(node, entry, line);
    }
    if (histories == 0) problems_.Warning(0, "no history element: the window shows no changes");
  }

  void CheckHistory(XmlNode node, int line) {
    const std::string text = TextOf(node);
    // Blank includes missing text, so an empty element gets this warning as well.
    if (IsBlank(text)) problems_.Warning(line, "the history is empty");
    if (text.find_first_of("\r\n") != std::string::npos) {
      problems_.Warning(line, "the history holds line breaks, which the window shows as they are: it starts a new line at each \"|\" only");
    }
    if (!text.empty() && text[0] == '|') problems_.Warning(line, "the history starts with \"|\": the window then counts none of its separators and never makes the history taller");
  }

  void CheckAttributes(XmlNode node, int line) {
    if (!node.Attributes().empty()) {
      problems_.Error(line, "the attributes of <" + NameOf(node) + "> are ignored by the upgrader");
    }
  }

  void CheckEntry(XmlNode node, const UpdateEntry& entry, int line) {
    const std::string name = Utf16ToUtf8(entry.name);
    const bool recognised = std::find(kRecognisedEntryNames.begin(), kRecognisedEntryNames.end(), entry.name) !=
                            kRecognisedEntryNames.end();
    if (!recognised) {
      const std::string closest = ClosestEntryName(name);
      problems_.Error(line, "unknown entry name " + Quote(NameOf(node)) + ": no client is offered it" +
                                (closest.empty() ? "" : " (did you mean " + Quote(closest) + "?)") +
                                "; the upgrader recognises " + RecognisedNames());
    } else if (!seenNames_.insert(name).second) {
      problems_.Error(line, "a second " + Quote(name) + " entry: clients download the first one selected only");
    }
    CheckAttributes(node, line);

    // Keyed by the lower-case name, as the upgrader reads fields in any case. The map serves to
    // notice repeats and, after the loop, missing fields; the values come from the entry or the
    // child at hand.
    std::map<std::string, XmlNode> fields;
    for (XmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
      const int childLine = m_.LineOf(child);
      if (child.Kind() == XmlNodeKind::kText || child.Kind() == XmlNodeKind::kCData) {
        problems_.Error(childLine, "text directly inside <" + NameOf(node) + "> is ignored by the upgrader");
        continue;
      }
      // Comments and processing instructions inside an entry are passed over silently, which is
      // why CheckChildren can advise moving comments there.
      if (child.Kind() != XmlNodeKind::kElement) continue;
      const std::string field = Lower(NameOf(child));
      // The table holds lower-case names, so the comparison needs the lowered field.
      const bool known = std::any_of(std::begin(kEntryFields), std::end(kEntryFields),
                                     [&field](const char* f) { return field == f; });
      if (!known) {
        problems_.Error(childLine, "<" + NameOf(child) + "> is ignored by the upgrader; the fields of an entry are " +
                                       FieldNames());
        continue;
      }
      // emplace leaves the first node in place and reports the repeat; the repeated field's own
      // text is still checked below.
      if (!fields.emplace(field, child).second) {
        problems_.Error(childLine, "a second <" + field + "> in this entry replaces the first");
      }
      CheckAttributes(child, childLine);
      if (HasChildElement(child)) {
        problems_.Error(childLine, "<" + field + "> holds elements; the upgrader takes the text of all of them");
      }
      // The text is joined from all descendants, just as the message above says the upgrader takes
      // it, so a field with nested elements is judged by that result.
      CheckField(field, TextOf(child), entry, childLine);
    }
    if (!fields.count("v")) problems_.Error(line, "the entry " + Quote(name) + " has no <v>: it is never offered");
    if (!fields.count("f")) problems_.Error(line, "the entry " + Quote(name) + " has no <f>: there is nothing to download");
    // Entries without a version stay out, and so do unknown names, which no client is offered;
    // CheckOrder compares only what is recorded here.
    if (recognised && fields.count("v")) announcedVersions_[name] = entry.version;
    if (fields.count("f")) {
      // The names are lowered because "Setup.exe" and "setup.exe" would be the same file on
      // Windows. When the name is taken, emplace returns the existing element, whose value is the
      // earlier entry's name.
      const auto [it, added] = fileNames_.emplace(Lower(Utf16ToUtf8(entry.fileName)), name);
      if (!added) {
        problems_.Error(line, "the entries " + Quote(it->second) + " and " + Quote(name) +
                                  " are saved under the same file name " + Quote(Utf16ToUtf8(entry.fileName)));
      }
    }
  }

  // Checks the form of one field's text; field must already be lower-case. The fields n, cn and d
  // are free text and fall through without a check.
  void CheckField(const std::string& field, const std::string& value, const UpdateEntry& entry, int line) {
    if (field == "v") {
      // VersionFormFault returns the rest of the sentence for the message, or an empty string when
      // the form is right.
      if (const std::string fault = VersionFormFault(value); !fault.empty()) {
        problems_.Error(line, "the version " + Quote(value) + " " + fault);
      }
    } else if (field == "f") {
      CheckAddress(value, entry, line);
    } else if (field == "sz" || field == "p") {
      // A sign is accepted for p only: "-1" passes there but is an error as a size. The message
      // quotes the number the reader made of the text, to show the effect of the mistake.
      if (!IsWholeNumber(value, field == "p")) {
        problems_.Error(line, "<" + field + "> " + Quote(value) + " is not a whole number of " +
                                  (field == "sz" ? "bytes" : "units") + "; the upgrader reads " +
                                  std::to_string(field == "sz" ? entry.szValue : entry.pValue));
      }
    } else if (field == "cf" || field == "ef" || field == "rd" || field == "u") {
      const std::string lower = Lower(value);
      if (lower != "true" && lower != "false") {
        // The fallback differs by field: "yes" is read as true in cf, ef and rd, but as false in
        // u.
        const bool read = field != "u";
        problems_.Error(line, "<" + field + "> " + Quote(value) + " is neither true nor false; the upgrader reads it as " +
                                  (read ? "true" : "false"));
      }
    }
  }

  void CheckAddress(const std::string& value, const UpdateEntry& entry, int line) {
    const std::string address = Utf16ToUtf8(entry.address);
    // Four letters decide between the two kinds: "httpx/a.exe" counts as absolute and then fails
    // the test for a full scheme, while "pkg/a.exe" is relative and lacks its leading "/". At most
    // one of these three faults is reported for an address.
    const bool absolute = Lower(value.substr(0, 4)) == "http";
    if (value.find_first_of(" \t\r\n") != std::string::npos) {
      problems_.Error(line, "the address " + Quote(value) + " holds spaces or line breaks");
    } else if (absolute && Lower(value.substr(0, 7)) != "http://" && Lower(value.substr(0, 8)) != "https://") {
      problems_.Error(line, "the address " + Quote(value) + " starts with \"http\" but is no http:// or https:// address");
    } else if (!absolute && (value.empty() || value[0] != '/')) {
      // The test for an empty value comes first, so value[0] is read only when there is a
      // character.
      problems_.Error(line, "the address " + Quote(value) + " does not start with \"/\": clients request " + Quote(address));
    }
    // Separate from the chain above, so an upgrader address can be reported for its form and for
    // its file name. Case does not matter: "/Upgrade.EXE" passes.
    if (entry.name == kUpgraderEntryName && !platform::EqualsIgnoreCaseAscii(entry.fileName, u"upgrade.exe")) {
      problems_.Error(line, "the upgrader's package is saved as " + Quote(Utf16ToUtf8(entry.fileName)) +
                                ", but clients compare the installed upgrade.exe with it: the address must end in /upgrade.exe");
    }
  }

  // The upgrader's entry first, a browser package second: the window shows the second entry's
  // version as the latest, and the deferred installation skips the first entry.
  void CheckOrder() {
    const auto& entries = m_.entries;
    const auto upgrader = std::find_if(entries.begin(), entries.end(),
                                       [](const UpdateEntry& e) { return e.name == kUpgraderEntryName; });
    // Returning here keeps the code below from taking the first line of an empty list.
    if (entries.empty()) {
      problems_.Error(0, "UpdateList holds no entry");
      return;
    }
    if (upgrader == entries.end()) {
      problems_.Error(m_.entryLines.front(), "there is no \"upgrade\" entry; it must come first, since the window shows the second entry's "
                                      "version and the deferred installation skips the first entry");
    } else if (upgrader != entries.begin()) {
      // entryLines runs parallel to entries, so the same index serves both. The message counts
      // from 1: an upgrader at index 2 is called entry 3.
      problems_.Error(m_.entryLines[upgrader - entries.begin()], "the \"upgrade\" entry must be the first entry, not entry " +
                                                              std::to_string(upgrader - entries.begin() + 1) +
                                                              ": the window shows the second entry's version as the latest");
    }
    // Checked independently of the upgrader's place, so a list in the wrong order can get both
    // messages.
    if (entries.size() < 2) {
      problems_.Error(0, "no browser package: the window needs a second entry to show the latest version");
    } else if (entries[1].name == kUpgraderEntryName ||
               std::find(kRecognisedEntryNames.begin(), kRecognisedEntryNames.end(), entries[1].name) ==
                   kRecognisedEntryNames.end()) {
      problems_.Error(m_.entryLines[1], "the second entry " + Quote(Utf16ToUtf8(entries[1].name)) +
                                     " is no browser package, yet the window shows its version as the latest");
    }
    // A set keeps each version once, so a size above 1 means that at least two differ. The
    // upgrader has a version of its own and is left out.
    std::set<std::u16string> versions;
    for (const UpdateEntry& e : entries) {
      if (e.name != kUpgraderEntryName && announcedVersions_.count(Utf16ToUtf8(e.name))) versions.insert(e.version);
    }
    if (versions.size() > 1) {
      problems_.Warning(0, "the browser packages announce different versions; the window shows " +
                               Quote(Utf16ToUtf8(entries.size() > 1 ? entries[1].version : u"")) + " to every client as the latest");
    }
  }

  const LoadedManifest& m_;
  ProblemList& problems_;
  // Recognised names met so far; unknown names are not added, so repeating one is reported as
  // unknown each time and not as a second entry.
  std::set<std::string> seenNames_;
  // By entry name, the version of recognised entries that have a v field.
  std::map<std::string, std::u16string> announcedVersions_;
  // From the lower-case file name to the first entry saved under it.
  std::map<std::string, std::string> fileNames_;
};

}  // namespace

void CheckDocument(const LoadedManifest& manifest, ProblemList& problems) { DocumentChecker(manifest, problems).Run(); }
