/*
 * Parses the text that describes a release into a folder, history lines and entries with their
 * fields. One pass over the lines puts each NAME = VALUE in its place but sets the entry fields
 * aside; they are joined to their entries afterwards, so a field may stand before its package.
 * Faults go to the ProblemList while parsing goes on, so a caller must look there before relying
 * on the result.
 */
#include "tools/manifest/release_description.h"

#include <algorithm>

#include "app/version_choice.h"
#include "platform/strings.h"

namespace {

constexpr const char* kDescribedFields[] = {"n", "cn", "cf", "ef", "rd", "d", "u", "p"};

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  // A blank text has to return here, because substr throws when it starts at npos.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

bool IsEntryName(const std::string& name) {
  return std::any_of(kRecognisedEntryNames.begin(), kRecognisedEntryNames.end(),
                     [&name](std::u16string_view known) { return platform::Utf16ToUtf8(known) == name; });
}

std::string EntryNames() {
  std::string list;
  for (const std::u16string_view name : kRecognisedEntryNames) {
    list += (list.empty() ? "" : ", ") + platform::Utf16ToUtf8(name);
  }
  return list;
}

}  // namespace

ReleaseDescription ParseReleaseDescription(const std::string& text, ProblemList& problems) {
  ReleaseDescription description;
  std::map<std::string, ReleaseEntry> entries;
  // Each item is an entry name with its field and value; fieldLines holds the line of the item at
  // the same index.
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> fields;
  std::vector<int> fieldLines;
  int line = 0;
  // Text without a final line break still yields its last line: for "a\nb" start is 0, then 2,
  // then 4, which ends the loop.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string content = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and comments are skipped, so that the numbers match the file.
    ++line;
    if (content.empty() || content[0] == '#') continue;
    // Only the first "=" divides the line, so "history = a=b" has the value "a=b".
    const size_t equals = content.find('=');
    if (equals == std::string::npos) {
      problems.Error(line, "not of the form NAME = VALUE");
      continue;
    }
    const std::string name = Trim(content.substr(0, equals));
    const std::string value = Trim(content.substr(equals + 1));
    const size_t dot = name.find('.');
    if (name == "folder") {
      // A later folder line replaces an earlier one.
      description.folder = value;
    } else if (name == "history") {
      if (value.find('|') != std::string::npos) {
        problems.Error(line, "a history line holds \"|\", which starts a new line in the window: give each line its own "
                             "\"history =\"");
      }
      description.history.push_back(value);
    } else if (IsEntryName(name)) {
      if (value.empty() || value.find_first_of("/\\") != std::string::npos) {
        problems.Error(line, "the package of " + name + " must be a file name in the release folder");
      }
      // emplace leaves an existing entry as it is, so the first package stays and the second is
      // only reported.
      if (!entries.emplace(name, ReleaseEntry{name, value, line, {}}).second) {
        problems.Error(line, "a second package for " + name);
      }
    } else if (dot != std::string::npos && IsEntryName(name.substr(0, dot))) {
      const std::string field = name.substr(dot + 1);
      if (std::none_of(std::begin(kDescribedFields), std::end(kDescribedFields),
                       [&field](const char* f) { return field == f; })) {
        problems.Error(line, "\"" + field + "\" is no field to describe: give n, cn, cf, ef, rd, d, u or p "
                             "(v, f and sz are read from the package)");
        continue;
      }
      fields.push_back({name.substr(0, dot), {field, value}});
      fieldLines.push_back(line);
    } else {
      problems.Error(line, "unknown name \"" + name + "\": give folder, history, an entry (" + EntryNames() +
                               ") or an entry's field (ENTRY.cn, ...)");
    }
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto it = entries.find(fields[i].first);
    if (it == entries.end()) {
      problems.Error(fieldLines[i], "a field of " + fields[i].first + ", which has no package");
    } else {
      // Fields keep the order of the text, and one given twice is kept twice.
      it->second.fields.push_back(fields[i].second);
    }
  }
  // The map is sorted by name, so the entries are taken out in the order of kRecognisedEntryNames
  // instead, whatever their order in the text.
  for (const std::u16string_view name : kRecognisedEntryNames) {
    const auto it = entries.find(platform::Utf16ToUtf8(name));
    if (it != entries.end()) description.entries.push_back(it->second);
  }
  if (description.entries.empty()) problems.Error(0, "no package is described");
  return description;
}
