/*
 * Picks the digest, its algorithm and the signed bytes out of the DER, descending one SEQUENCE at
 * a time. Each ReadElement call takes the next element from the front of its span, so the calls
 * must follow the order of the fields.
 */
#include "platform/portable/spc_indirect_data.h"

#include <algorithm>

#include "platform/portable/der_reader.h"

namespace platform {
namespace {

// 1.3.6.1.4.1.311.2.1.15, encoded without tag and length.
constexpr std::array<uint8_t, 10> kSpcPeImageDataOid = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x0F};

}  // namespace

bool ReadSpcIndirectData(std::span<const uint8_t> content, SpcIndirectData& data) {
  std::span<const uint8_t> input = content;
  der::Element whole, attribute, attributeType, digestInfo, algorithm, algorithmOid, digest;
  // Bytes left behind the outer SEQUENCE make the content invalid.
  if (!der::ReadElement(input, der::kSequence, whole) || !input.empty()) return false;
  std::span<const uint8_t> fields = whole.content;
  if (!der::ReadElement(fields, der::kSequence, attribute) || !der::ReadElement(fields, der::kSequence, digestInfo)) {
    return false;
  }
  std::span<const uint8_t> attributeFields = attribute.content;
  // The type alone decides that this is a PE image; the attribute's value after it is not
  // examined.
  if (!der::ReadElement(attributeFields, der::kObjectIdentifier, attributeType) ||
      !std::ranges::equal(attributeType.content, kSpcPeImageDataOid)) {
    return false;
  }
  std::span<const uint8_t> digestFields = digestInfo.content;
  if (!der::ReadElement(digestFields, der::kSequence, algorithm) ||
      !der::ReadElement(digestFields, der::kOctetString, digest)) {
    return false;
  }
  std::span<const uint8_t> algorithmFields = algorithm.content;
  if (!der::ReadElement(algorithmFields, der::kObjectIdentifier, algorithmOid)) return false;
  // The results are set only after all checks, so a failed call leaves data as it was.
  data.signedBytes = whole.content;
  data.digestAlgorithm = algorithmOid.encoded;
  data.digest = digest.content;
  return true;
}

}  // namespace platform
