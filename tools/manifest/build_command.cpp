/*
 * Turns a release folder into a manifest: the description is parsed, ReleaseText adds versions and
 * sizes from the packages, and the resulting text is loaded and checked like a manifest. The two
 * output files are written last, so an earlier failure leaves both untouched. Errors in the
 * description or an unreadable package stop the build whatever the options say; errors from the
 * manifest checks are left to ReportAndDecide.
 */
#include <filesystem>
#include <system_error>

#include "app/version_text.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tools/manifest/commands.h"
#include "tools/manifest/loaded_manifest.h"
#include "tools/manifest/manifest_checks.h"
#include "tools/manifest/release_description.h"
#include "tools/manifest/tool_files.h"

namespace {

// Quotation marks stay as they are, which is enough because the results go between tags here and
// not into attributes.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The address of a package: the folder, one "/", the file name.
std::string Address(std::string folder, const std::string& file) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  // "/pkg//" with "a.exe" gives "/pkg/a.exe", and an empty folder gives "/a.exe".
  return folder + "/" + file;
}

// The UpdateList text of the release, versions and sizes read from its packages; false when a
// package cannot be read.
bool ReleaseText(const ReleaseDescription& release, const std::filesystem::path& folder, std::string& text,
                 ProblemList& problems) {
  // The first three bytes are the UTF-8 byte-order mark, by which the text is recognised as UTF-8.
  text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<UpdateList>\n";
  std::string history;
  // Two lines "a" and "b" become "a|b"; the window starts a new line at each "|".
  for (const std::string& line : release.history) history += (history.empty() ? "" : "|") + line;
  text += "  <history>" + Escaped(history) + "</history>\n";
  bool complete = true;
  for (const ReleaseEntry& entry : release.entries) {
    // The description is UTF-8 text; its file names reach the file system through UTF-16.
    const std::filesystem::path package = folder / platform::ToFsPath(platform::Utf8ToUtf16(entry.file));
    std::error_code error;
    // The overload with an error code reports a missing package through error instead of throwing,
    // so the loop can go on and one run names every bad package.
    const std::uintmax_t size = std::filesystem::file_size(package, error);
    const std::string version = platform::Utf16ToUtf8(GetProductVersion(platform::FromFsPath(package)));
    if (error) {
      problems.Error(entry.line, "the package " + package.string() + " cannot be read: " + error.message());
      complete = false;
      continue;
    }
    if (version.empty()) {
      problems.Error(entry.line, "the package " + package.string() + " has no readable version resource");
      complete = false;
      continue;
    }
    text += "  <" + entry.name + ">\n    <v>" + version + "</v>\n    <f>" + Escaped(Address(release.folder, entry.file)) +
            "</f>\n    <sz>" + std::to_string(size) + "</sz>\n";
    // Only the values are escaped; entry and field names are written as they stand and so must
    // already be valid element names.
    for (const auto& [field, value] : entry.fields) text += "    <" + field + ">" + Escaped(value) + "</" + field + ">\n";
    text += "  </" + entry.name + ">\n";
  }
  text += "</UpdateList>\n";
  return complete;
}

}  // namespace

int BuildCommand(const std::string& release, const std::string& plainOut, const std::string& bodyOut,
                 const ToolOptions& options) {
  const std::string descriptionPath = (std::filesystem::path(release) / kReleaseDescriptionName).string();
  std::string error;
  const std::optional<std::string> descriptionText = ReadWholeFile(descriptionPath, error);
  if (!descriptionText) return Fail(error);
  ProblemList descriptionProblems;
  const ReleaseDescription description = ParseReleaseDescription(*descriptionText, descriptionProblems);
  std::string text;
  const bool complete = ReleaseText(description, release, text, descriptionProblems);
  // Printed before the decision, so that warnings show even when the build goes on.
  descriptionProblems.Print(stderr, descriptionPath);
  if (descriptionProblems.HasErrors() || !complete) return 1;

  const std::unique_ptr<LoadedManifest> manifest = ReadManifestText(plainOut, text, options.key, options.downloadBase, error);
  if (!manifest) return Fail(error);
  ToolOptions checks = options;
  // Unless another folder was given, the manifest is checked against the packages it was just
  // built from. The change is made in a copy, and ReportAndDecide gets the caller's options.
  if (!checks.packages) checks.packages = release;
  if (!ReportAndDecide(CheckManifest(*manifest, checks), plainOut, options)) return 1;
  // The body is written only after the plain text succeeded; if the body then fails, the new plain
  // file stays.
  if (!WriteWholeFile(plainOut, manifest->plain, error) || !WriteWholeFile(bodyOut, manifest->body, error)) return Fail(error);
  return 0;
}
