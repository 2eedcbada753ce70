/*
 * Finds the fixed version of an executable image, trying it as PE and then as ELF. Both paths only
 * locate the record, through bounds-checked reads of a ByteSource, and ParseVersionRecord then
 * checks and decodes it. The PE path walks the resource tree, with PeSections turning its
 * addresses into file offsets; the ELF path looks for a section by name. Any header or record that
 * does not hold together gives nullopt.
 */
#include "platform/version_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/portable/version_image.h"
#include "platform/resources.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Reads from memory that it does not own, so the bytes must outlive it.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, void* out, size_t count) const override {
    // Comparing count with what remains behind offset avoids the sum of the two, which could
    // overflow.
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr size_t kFixedInfoSize = 52;
constexpr uint16_t kRtVersion = 16;
constexpr uint16_t kVsVersionInfoId = 1;
constexpr uint32_t kHighBit = 0x80000000;
// A version record states its length in 16 bits.
constexpr uint64_t kMaxRecordSize = 0xFFFF;

std::optional<FixedVersion> ReadRecordAt(const ByteSource& source, uint64_t offset, uint64_t size) {
  // The cap also bounds the allocation, as size may come straight from a file's headers.
  std::vector<uint8_t> record(static_cast<size_t>(std::min(size, kMaxRecordSize)));
  if (!source.Read(offset, record.data(), record.size())) return std::nullopt;
  return ParseVersionRecord(record);
}

// The sections of a PE image, for turning relative virtual addresses into file offsets.
class PeSections {
 public:
  // Every section's file data must be in the file: a shorter file is a truncated image.
  bool Load(const ByteSource& source, uint64_t table, uint16_t count) {
    std::vector<uint8_t> bytes(40 * size_t{count});
    if (!source.Read(table, bytes.data(), bytes.size())) return false;
    // The results of Get need no check below, because the buffer holds all 40 bytes of each
    // header.
    const MemorySource headers(bytes);
    for (uint16_t i = 0; i < count; ++i) {
      const uint64_t at = 40ull * i;
      Section s;
      headers.Get(at + 8, &s.virtualSize);
      headers.Get(at + 12, &s.virtualAddress);
      headers.Get(at + 16, &s.rawSize);
      headers.Get(at + 20, &s.rawOffset);
      // Widened to 64 bits, so that two large 32-bit values cannot wrap round to a small sum.
      if (uint64_t{s.rawOffset} + s.rawSize > source.size()) return false;
      sections_.push_back(s);
    }
    return true;
  }

  // The file offset of `size` bytes at `rva`, when they lie in the file data of one section.
  std::optional<uint64_t> Map(uint64_t rva, uint64_t size) const {
    for (const Section& s : sections_) {
      // Either size may be the larger: file data is padded to the file alignment, while memory may
      // go on past the file data.
      const uint64_t extent = std::max(s.virtualSize, s.rawSize);
      if (rva < s.virtualAddress || rva - s.virtualAddress >= extent) continue;
      const uint64_t into = rva - s.virtualAddress;
      // The address belongs to this section but the bytes are not all in its file data, so there
      // is no offset to give.
      if (into > s.rawSize || size > s.rawSize - into) return std::nullopt;
      return uint64_t{s.rawOffset} + into;
    }
    return std::nullopt;
  }

 private:
  struct Section {
    uint32_t virtualSize = 0, virtualAddress = 0, rawSize = 0, rawOffset = 0;
  };
  std::vector<Section> sections_;
};

// In target the high bit marks another directory, and the other bits are its offset from the start
// of the tree; without it the target is a data entry.
struct ResourceEntry {
  uint32_t name = 0;
  uint32_t target = 0;
};

// The entries of the resource directory at `offset` (relative to the resource tree).
bool ReadDirectory(const ByteSource& source, const PeSections& sections, uint64_t treeRva, uint32_t offset,
                   std::vector<ResourceEntry>* entries) {
  // The 16-byte directory header ends with the counts of named and of numbered entries, and the
  // entries of 8 bytes follow it.
  const auto header = sections.Map(treeRva + offset, 16);
  uint16_t named = 0, numbered = 0;
  if (!header || !source.Get(*header + 12, &named) || !source.Get(*header + 14, &numbered)) return false;
  const uint64_t count = uint64_t{named} + numbered;
  const auto at = sections.Map(treeRva + offset + 16, count * 8);
  // Mapping comes before the allocation, so a count that the section cannot hold costs no memory.
  if (!at) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 8);
  if (!source.Read(*at, bytes.data(), bytes.size())) return false;
  const MemorySource table(bytes);
  entries->assign(static_cast<size_t>(count), ResourceEntry{});
  for (size_t i = 0; i < entries->size(); ++i) {
    table.Get(8 * i, &(*entries)[i].name);
    table.Get(8 * i + 4, &(*entries)[i].target);
  }
  return true;
}

const ResourceEntry* FindId(const std::vector<ResourceEntry>& entries, uint16_t id) {
  for (const ResourceEntry& e : entries) {
    // Entries named by a string have the high bit set in name, so they never equal a 16-bit id.
    if (e.name == id) return &e;
  }
  return nullptr;
}

std::optional<FixedVersion> ReadPeVersion(const ByteSource& source) {
  uint16_t mz = 0;
  uint32_t peOffset = 0, signature = 0;
  if (!source.Get(0, &mz) || mz != 0x5A4D || !source.Get(0x3C, &peOffset)) return std::nullopt;
  if (!source.Get(peOffset, &signature) || signature != 0x00004550) return std::nullopt;
  const uint64_t coff = uint64_t{peOffset} + 4;
  uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
  if (!source.Get(coff + 2, &sectionCount) || !source.Get(coff + 16, &optionalSize)) return std::nullopt;
  const uint64_t optional = coff + 20;
  if (!source.Get(optional, &magic)) return std::nullopt;
  uint64_t countAt = 0, directoriesAt = 0;
  // PE32 and PE32+ differ in the width of some fields, which moves the directory count and the
  // directories by 16 bytes.
  if (magic == 0x10B) {
    countAt = 92;
    directoriesAt = 96;
  } else if (magic == 0x20B) {
    countAt = 108;
    directoriesAt = 112;
  } else {
    return std::nullopt;
  }
  // The resource table is the third data directory; it must lie inside the optional header.
  uint32_t directoryCount = 0, treeRva = 0, treeSize = 0;
  // For PE32+ the three directories end at 112 + 24 = 136, so a smaller optional header is
  // refused.
  if (directoriesAt + 3 * 8 > optionalSize || !source.Get(optional + countAt, &directoryCount) ||
      directoryCount < 3 || !source.Get(optional + directoriesAt + 16, &treeRva) ||
      !source.Get(optional + directoriesAt + 20, &treeSize) || treeRva == 0 || treeSize == 0) {
    return std::nullopt;
  }
  PeSections sections;
  // The section table follows the optional header at its stated size, not at a fixed distance.
  if (!sections.Load(source, optional + optionalSize, sectionCount)) return std::nullopt;

  // Type RT_VERSION, then the record named 1 (else the first), then its first language.
  std::vector<ResourceEntry> entries;
  if (!ReadDirectory(source, sections, treeRva, 0, &entries)) return std::nullopt;
  const ResourceEntry* type = FindId(entries, kRtVersion);
  if (!type || !(type->target & kHighBit)) return std::nullopt;
  // The target is passed by value before the call refills entries; type points into the old
  // contents and must not be used afterwards.
  if (!ReadDirectory(source, sections, treeRva, type->target & ~kHighBit, &entries) || entries.empty()) {
    return std::nullopt;
  }
  const ResourceEntry* name = FindId(entries, kVsVersionInfoId);
  if (!name) name = &entries.front();
  if (!(name->target & kHighBit)) return std::nullopt;
  if (!ReadDirectory(source, sections, treeRva, name->target & ~kHighBit, &entries) || entries.empty() ||
      (entries.front().target & kHighBit)) {
    return std::nullopt;
  }
  // Offsets inside the tree count from its start, but the address in the data entry is relative to
  // the image, so dataRva is mapped without treeRva.
  const auto dataEntry = sections.Map(uint64_t{treeRva} + entries.front().target, 16);
  uint32_t dataRva = 0, dataSize = 0;
  if (!dataEntry || !source.Get(*dataEntry, &dataRva) || !source.Get(*dataEntry + 4, &dataSize)) return std::nullopt;
  const uint64_t readSize = std::min(uint64_t{dataSize}, kMaxRecordSize);
  const auto data = sections.Map(dataRva, readSize);
  if (!data) return std::nullopt;
  return ReadRecordAt(source, *data, readSize);
}

// Our own programs: the record in the ELF section ".vesk_version".
std::optional<FixedVersion> ReadElfVersion(const ByteSource& source) {
  static constexpr char kSectionName[] = ".vesk_version";
  std::array<uint8_t, 6> ident{};
  if (!source.Read(0, ident.data(), ident.size())) return std::nullopt;
  // Only 64-bit, little-endian ELF goes on, since the header offsets below are those of that form.
  if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F' || ident[4] != 2 || ident[5] != 1) {
    return std::nullopt;
  }
  uint64_t table = 0;
  uint16_t entrySize = 0, count = 0, namesIndex = 0;
  // A 64-bit section header takes 64 bytes; larger entries are fine because entrySize is the
  // stride.
  if (!source.Get(0x28, &table) || !source.Get(0x3A, &entrySize) || !source.Get(0x3C, &count) ||
      !source.Get(0x3E, &namesIndex) || entrySize < 64 || namesIndex >= count) {
    return std::nullopt;
  }
  // The whole section table lies in the file (it ends the file, so a cut shows here).
  if (table > source.size() || uint64_t{count} * entrySize > source.size() - table) return std::nullopt;
  const auto header = [&](uint16_t i) { return table + uint64_t{i} * entrySize; };
  uint64_t namesOffset = 0, namesSize = 0;
  if (!source.Get(header(namesIndex) + 0x18, &namesOffset) || !source.Get(header(namesIndex) + 0x20, &namesSize)) {
    return std::nullopt;
  }
  for (uint16_t i = 0; i < count; ++i) {
    const uint64_t at = header(i);
    uint32_t nameAt = 0, type = 0;
    uint64_t offset = 0, size = 0;
    if (!source.Get(at, &nameAt) || !source.Get(at + 4, &type) || !source.Get(at + 0x18, &offset) ||
        !source.Get(at + 0x20, &size)) {
      return std::nullopt;
    }
    // The size includes the closing zero, 14 bytes in all, so a longer name that merely starts the
    // same does not match.
    char name[sizeof kSectionName];
    // A name that cannot be read only rules out this section, and the search goes on.
    if (nameAt > namesSize || sizeof name > namesSize - nameAt || namesOffset > UINT64_MAX - nameAt ||
        !source.Read(namesOffset + nameAt, name, sizeof name) || std::memcmp(name, kSectionName, sizeof name) != 0) {
      continue;
    }
    constexpr uint32_t kNoBits = 8;
    // A section of this type has no bytes in the file, so its offset leads to no record.
    if (type == kNoBits) return std::nullopt;
    return ReadRecordAt(source, offset, size);
  }
  return std::nullopt;
}

}  // namespace

std::optional<FixedVersion> ReadImageVersion(const ByteSource& source) {
  if (auto version = ReadPeVersion(source)) return version;
  return ReadElfVersion(source);
}

// Parses a record that starts at the first byte of the span; bytes after its stated length are
// ignored.
std::optional<FixedVersion> ParseVersionRecord(std::span<const uint8_t> record) {
  static constexpr char16_t kKey[] = u"VS_VERSION_INFO";
  const MemorySource source(record);
  uint16_t length = 0, valueLength = 0;
  if (!source.Get(0, &length) || !source.Get(2, &valueLength) || length > record.size()) return std::nullopt;
  // From here on reads stop at the record's own length, even when the span holds more.
  const MemorySource bounded(record.first(length));
  // The key with its zero, then the value aligned to 32 bits.
  for (size_t i = 0; i < std::size(kKey); ++i) {
    uint16_t unit = 0;
    if (!bounded.Get(6 + 2 * i, &unit) || unit != kKey[i]) return std::nullopt;
  }
  // The key is 16 units with its zero, so it ends at 6 + 32 = 38, and the value starts at 40.
  const uint64_t value = (6 + 2 * std::size(kKey) + 3) & ~uint64_t{3};
  // The whole fixed record lies inside the stated length.
  FixedVersion version;
  uint32_t signature = 0, last = 0;
  // Reading the last four bytes, at 40 + 48 = 88, proves that the record is at least 92 bytes
  // long; the value in last is not used.
  if (valueLength < kFixedInfoSize || !bounded.Get(value + kFixedInfoSize - 4, &last) ||
      !bounded.Get(value, &signature) || signature != kFixedSignature || !bounded.Get(value + 8, &version.fileMs) ||
      !bounded.Get(value + 12, &version.fileLs) || !bounded.Get(value + 16, &version.productMs) ||
      !bounded.Get(value + 20, &version.productLs)) {
    return std::nullopt;
  }
  return version;
}

std::optional<FixedVersion> ReadExecutableVersion(std::span<const uint8_t> image) {
  return ReadImageVersion(MemorySource(image));
}

// Asks for the same record that the PE path prefers, name 1 of type 16. An empty result gives
// nullopt, as no length can be read from it.
std::optional<FixedVersion> RunningProgramVersion() { return ParseVersionRecord(FindResourceW(u"#1", u"#16")); }

}  // namespace platform
