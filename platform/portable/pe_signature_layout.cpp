/*
 * Finds the signature table of a Windows executable, extracts the PKCS #7 data from it and hands
 * the bytes that the digest covers to a sink. ReadPeSignatureLayout has to succeed first, since
 * the other two functions build on the offsets it checked. Numbers are put together byte by byte
 * as little-endian, so the host's byte order does not matter.
 */
#include "platform/portable/pe_signature_layout.h"

#include <algorithm>
#include <array>

#include "platform/portable/der_reader.h"

namespace platform {
namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kCertificateTableIndex = 4;
constexpr uint16_t kWinCertRevision2 = 0x0200;
constexpr uint16_t kWinCertTypePkcsSignedData = 0x0002;
// Real signatures take a few kilobytes; a larger entry is refused rather than held in memory.
constexpr uint32_t kMaxSignatureSize = 16u << 20;
constexpr size_t kPieceSize = 64 * 1024;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool Read16(const FileReader& file, uint64_t offset, uint16_t& value) {
  std::array<uint8_t, 2> b;
  if (!file.ReadAt(offset, b)) return false;
  value = Le16(b.data());
  return true;
}

bool Read32(const FileReader& file, uint64_t offset, uint32_t& value) {
  std::array<uint8_t, 4> b;
  if (!file.ReadAt(offset, b)) return false;
  value = Le32(b.data());
  return true;
}

}  // namespace

// The layout is filled step by step and may be partly set when an error is returned; it counts
// only with kNone.
SignatureError ReadPeSignatureLayout(const FileReader& file, PeSignatureLayout& layout) {
  std::array<uint8_t, 2> mz;
  uint32_t peOffset = 0;
  if (!file.ReadAt(0, mz) || mz[0] != 'M' || mz[1] != 'Z' || !Read32(file, 0x3C, peOffset)) {
    return SignatureError::kNotPortableExecutable;
  }
  std::array<uint8_t, 4> peSignature;
  uint16_t optionalSize = 0, magic = 0;
  // The four signature bytes and the 20-byte file header come before the optional header, whose
  // size stands in the file header. In 64 bits the sum cannot wrap, however large peOffset is.
  const uint64_t optionalOffset = uint64_t{peOffset} + 24;
  if (!file.ReadAt(peOffset, peSignature) || peSignature != std::array<uint8_t, 4>{'P', 'E', 0, 0} ||
      !Read16(file, uint64_t{peOffset} + 20, optionalSize) || !Read16(file, optionalOffset, magic) ||
      optionalOffset + optionalSize > file.size()) {
    return SignatureError::kNotPortableExecutable;
  }
  // Offsets within the optional header of the directory count and of the first directory. They lie
  // 16 bytes further on in PE32+, where four stack and heap sizes grow from four to eight bytes.
  uint64_t countOffset = 0, directoriesOffset = 0;
  if (magic == kPe32Magic) {
    countOffset = 92;
    directoriesOffset = 96;
  } else if (magic == kPe32PlusMagic) {
    countOffset = 108;
    directoriesOffset = 112;
  } else {
    return SignatureError::kNotPortableExecutable;
  }
  if (optionalSize < directoriesOffset) return SignatureError::kNotPortableExecutable;
  uint32_t directoryCount = 0;
  if (!Read32(file, optionalOffset + countOffset, directoryCount)) return SignatureError::kNotPortableExecutable;

  // Entries take eight bytes, so the fifth starts at 128 in PE32 and at 144 in PE32+. A header too
  // short for it counts as unsigned, not as malformed.
  const uint64_t entryOffset = directoriesOffset + uint64_t{kCertificateTableIndex} * 8;
  if (directoryCount <= kCertificateTableIndex || entryOffset + 8 > optionalSize) return SignatureError::kNoSignature;
  layout.checksumOffset = optionalOffset + 64;
  layout.directoryOffset = optionalOffset + entryOffset;
  // Unlike the other directories' addresses, this one is an offset in the file, which is why it
  // can be compared with the file's size below.
  uint32_t tableOffset = 0;
  if (!Read32(file, layout.directoryOffset, tableOffset) || !Read32(file, layout.directoryOffset + 4, layout.tableSize)) {
    return SignatureError::kNotPortableExecutable;
  }
  if (tableOffset == 0 || layout.tableSize == 0) return SignatureError::kNoSignature;
  layout.tableOffset = tableOffset;
  // The table follows the headers and ends the file, so that no byte escapes the digest.
  if (layout.tableOffset < optionalOffset + optionalSize || layout.tableOffset + layout.tableSize != file.size()) {
    return SignatureError::kMalformedSignature;
  }
  return SignatureError::kNone;
}

SignatureError ReadPkcs7Entry(const FileReader& file, const PeSignatureLayout& layout, std::vector<uint8_t>& der) {
  std::array<uint8_t, 8> header;
  if (layout.tableSize < header.size()) return SignatureError::kMalformedSignature;
  if (!file.ReadAt(layout.tableOffset, header)) return SignatureError::kFileUnreadable;
  // The length counts these eight header bytes too. A length of 1001 calls for a table of 1008;
  // the rounding is done in 64 bits so that a length near the 32-bit limit does not wrap.
  const uint32_t length = Le32(header.data());
  // The table holds this one entry: its length, rounded up to the eight-byte alignment of
  // entries, is the table's size. A second entry, before or after, would be bytes nobody signed.
  if (length < header.size() || ((uint64_t{length} + 7) & ~uint64_t{7}) != layout.tableSize) {
    return SignatureError::kMalformedSignature;
  }
  if (Le16(header.data() + 4) != kWinCertRevision2 || Le16(header.data() + 6) != kWinCertTypePkcsSignedData) {
    return SignatureError::kNoSignature;
  }
  // Checked before the allocation, so that the file's own number cannot ask for more memory than
  // the limit.
  if (layout.tableSize - header.size() > kMaxSignatureSize) return SignatureError::kMalformedSignature;
  std::vector<uint8_t> content(layout.tableSize - header.size());
  if (!file.ReadAt(layout.tableOffset + header.size(), content)) return SignatureError::kFileUnreadable;
  std::span<const uint8_t> rest = content;
  der::Element signature;
  // Before "::" the name der means the namespace, although a parameter has the same name. The call
  // also moves rest past the signature, leaving what the padding check looks at.
  if (!der::ReadElement(rest, der::kSequence, signature)) return SignatureError::kMalformedSignature;
  // After the signature only the alignment padding may follow: fewer than eight zero bytes, and
  // the entry's own length covers the whole signature.
  const bool padding = rest.size() < 8 && std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; });
  if (!padding || header.size() + signature.encoded.size() > length) return SignatureError::kMalformedSignature;
  // Copied because the element's views point into content, which ends with this function. On an
  // error der stays as it was.
  der.assign(signature.encoded.begin(), signature.encoded.end());
  return SignatureError::kNone;
}

bool ForEachDigestedPiece(const FileReader& file, const PeSignatureLayout& layout,
                          const std::function<void(std::span<const uint8_t>)>& sink) {
  // Left out are the four checksum bytes, the table's eight-byte directory entry and the table
  // itself, which change when a signature is added. With the optional header at 152 in PE32 the
  // ranges are 0 to 216, 220 to 280, and 288 to the table.
  const std::array<std::pair<uint64_t, uint64_t>, 3> ranges = {{
      {0, layout.checksumOffset},
      {layout.checksumOffset + 4, layout.directoryOffset},
      {layout.directoryOffset + 8, layout.tableOffset},
  }};
  std::vector<uint8_t> buffer(kPieceSize);
  for (const auto& [begin, end] : ranges) {
    for (uint64_t at = begin; at < end;) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(kPieceSize, end - at));
      const std::span<uint8_t> piece(buffer.data(), count);
      // A failed read may come after the sink has taken earlier pieces, so what it has gathered by
      // then is incomplete. The buffer is used again for the next piece, so the sink must not keep
      // the span.
      if (!file.ReadAt(at, piece)) return false;
      sink(piece);
      at += count;
    }
  }
  return true;
}

}  // namespace platform
