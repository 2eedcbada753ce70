/*
 * Writes and reads back the tab-separated list of a catalogue folder. The constructor and
 * WriteCatalogueList are the two ends of one format, so field order and the hexadecimal column
 * must change in both together.
 */
#include "tests/support/signing_catalogue.h"

#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// One entry a line: group, name, file, expected (hexadecimal) and detail, separated by tabs.
constexpr char kSeparator = '\t';

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, kSeparator)) fields.push_back(field);
  // getline yields nothing after a final tab, so an entry with an empty detail would come out with
  // four fields instead of five.
  if (!line.empty() && line.back() == kSeparator) fields.emplace_back();
  return fields;
}

}  // namespace

SigningCatalogue::SigningCatalogue(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::ifstream in(Path(kCatalogueList), std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = Fields(line);
    // A blank line fails here too. Entries read before the bad line stay in entries_, so callers
    // must ask ok() first.
    if (fields.size() != 5) return;
    CatalogueEntry entry{fields[0], fields[1], fields[2], 0, fields[4]};
    try {
      entry.expected = static_cast<uint32_t>(std::stoul(fields[3], nullptr, 16));
    } catch (const std::exception&) {
      return;
    }
    entries_.push_back(std::move(entry));
  }
  ok_ = !entries_.empty();
}

std::vector<CatalogueEntry> SigningCatalogue::Group(std::string_view group) const {
  std::vector<CatalogueEntry> found;
  for (const CatalogueEntry& entry : entries_) {
    if (entry.group == group) found.push_back(entry);
  }
  return found;
}

bool WriteCatalogueList(const std::filesystem::path& folder, const std::vector<CatalogueEntry>& entries) {
  std::ofstream out(folder / kCatalogueList, std::ios::binary | std::ios::trunc);
  for (const CatalogueEntry& entry : entries) {
    std::ostringstream expected;
    expected << std::hex << entry.expected;
    out << entry.group << kSeparator << entry.name << kSeparator << entry.file << kSeparator << expected.str()
        << kSeparator << entry.detail << '\n';
  }
  // Closing flushes the buffer, so a write that fails only then still shows in the state returned
  // below.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace testsupport
