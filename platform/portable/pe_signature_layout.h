#pragma once
// Where a PE file (PE32 or PE32+) keeps its signature, and which bytes its Authenticode digest covers.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/authenticode.h"
#include "platform/file_reader.h"

namespace platform {

struct PeSignatureLayout {
  uint64_t checksumOffset = 0;   // the optional header's CheckSum, 4 bytes
  uint64_t directoryOffset = 0;  // the certificate table's data-directory entry, 8 bytes
  uint64_t tableOffset = 0;      // the certificate table, which ends the file
  uint32_t tableSize = 0;
};

// Validates the headers and finds the certificate table; kNoSignature when the file has none.
SignatureError ReadPeSignatureLayout(const FileReader& file, PeSignatureLayout& layout);

// The DER signature of the table's one entry, of revision 2.0 and type PKCS_SIGNED_DATA. The entry
// must fill the table (up to its alignment to eight bytes) and the signature must fill the entry,
// up to at most seven zero bytes of padding: kMalformedSignature for anything else in the table.
SignatureError ReadPkcs7Entry(const FileReader& file, const PeSignatureLayout& layout, std::vector<uint8_t>& der);

// Passes the bytes the Authenticode digest covers to sink, in file order and in bounded pieces:
// everything before the certificate table except the CheckSum and the table's directory entry.
bool ForEachDigestedPiece(const FileReader& file, const PeSignatureLayout& layout,
                          const std::function<void(std::span<const uint8_t>)>& sink);

}  // namespace platform
