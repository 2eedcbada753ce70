/*
 * Prints which entries of a manifest a client would be offered, one row for each Windows code
 * without x64 and one with it. The manifest is loaded the way the upgrader reads it, then
 * ChooseUpdates runs for each row and the selected flags it leaves are read. The rows are gathered
 * in one string and written at the end.
 */
#include <cstdio>
#include <deque>

#include "app/version_choice.h"
#include "platform/strings.h"
#include "tools/manifest/commands.h"
#include "tools/manifest/loaded_manifest.h"

namespace {

using platform::Utf16ToUtf8;

struct WindowsRow {
  int code;
  const char* name;
};
// Without codes in the options, the rows are printed in the order of this table, which is not
// numeric: 6 comes after 10.
constexpr WindowsRow kWindows[] = {
    {1, "version unknown"},  {2, "Win32s"},       {3, "Windows 95"},      {8, "Windows 98"},
    {10, "Windows Me"},      {6, "NT 4.0"},       {11, "Windows 2000"},   {13, "Windows XP"},
    {15, "Server 2003"},     {19, "Vista"},       {21, "Server 2008"},    {23, "Windows 7"},
    {25, "Server 2008 R2"},  {27, "Windows 8"},   {28, "Server 2012"},    {30, "Windows 8.1"},
    {31, "Windows 10"},      {32, "other NT"},
};

const char* WindowsName(int code) {
  for (const WindowsRow& row : kWindows) {
    if (row.code == code) return row.name;
  }
  // Codes from the options are not compared with the table beforehand, so an unlisted one still
  // gets its row, under this name.
  return "no such code";
}

std::string Shown(const std::optional<std::u16string>& version) {
  return version ? Utf16ToUtf8(*version) : std::string("not installed");
}

// One row: the entries the upgrader's own choice selects for this Windows and these switches.
std::string OfferRow(const std::deque<UpdateEntry>& manifestEntries, int code, bool x64, const ToolOptions& options) {
  // The choice works on the entries themselves, so each row takes a fresh copy; otherwise the
  // selection for one Windows could carry over into the next.
  std::deque<UpdateEntry> entries = manifestEntries;
  const std::u16string upgrader = options.installedUpgrader.value_or(u"");
  ChooseUpdates(entries, ChoiceInputs{u"", code, x64, options.silent},
                InstalledCopies{options.installedBrowser.value_or(u""),
                                [&upgrader](std::u16string_view) { return upgrader; }});
  std::string offered;
  for (const UpdateEntry& entry : entries) {
    if (entry.selected) offered += (offered.empty() ? "" : ", ") + Utf16ToUtf8(entry.name) + " " + Utf16ToUtf8(entry.version);
  }
  std::string row = "code " + std::to_string(code) + " (" + WindowsName(code) + ")";
  if (options.silent) row += " -silent";
  if (x64) row += " -x64";
  return row + ": " + (offered.empty() ? "nothing" : offered) + "\n";
}

}  // namespace

int OfferCommand(const std::string& in, const ToolOptions& options) {
  std::string error;
  const std::unique_ptr<LoadedManifest> manifest = LoadManifestFile(in, options.key, options.downloadBase, error);
  if (!manifest) return Fail(error);
  if (!manifest->found) return Fail(in + " holds no UpdateList document: no client is offered anything (see check)");
  std::string out = "installed browser: " + Shown(options.installedBrowser) +
                    "\ninstalled upgrader: " + Shown(options.installedUpgrader) + "\nlatest version shown: " +
                    (manifest->entries.size() >= 2 ? Utf16ToUtf8(manifest->entries[1].version) : std::string("none")) + "\n";
  std::vector<int> codes = options.windowsCodes;
  if (codes.empty()) {
    for (const WindowsRow& row : kWindows) codes.push_back(row.code);
  }
  for (const int code : codes) {
    // The 18 codes of the table thus give 36 rows.
    for (const bool x64 : {false, true}) out += OfferRow(manifest->entries, code, x64, options);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Output is buffered, so a failed write may show only at the flush.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : Fail("cannot write the output");
}
