#include "platform/linux/openssl/spc_indirect_data.h"

#include <algorithm>
#include <array>

#include "platform/portable/der_reader.h"

namespace platform {
namespace {

// 1.3.6.1.4.1.311.2.1.4 and 1.3.6.1.4.1.311.2.1.15, encoded without tag and length.
constexpr std::array<uint8_t, 10> kSpcIndirectDataOid = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x04};
constexpr std::array<uint8_t, 10> kSpcPeImageDataOid = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x0F};

bool IsOid(const ASN1_OBJECT* object, std::span<const uint8_t> expected) {
  if (object == nullptr) return false;
  const size_t length = OBJ_length(object);
  const unsigned char* data = OBJ_get0_data(object);
  return length == expected.size() && data != nullptr && std::equal(expected.begin(), expected.end(), data);
}

}  // namespace

bool ReadSpcIndirectData(const PKCS7& pkcs7, SpcIndirectData& data) {
  if (OBJ_obj2nid(pkcs7.type) != NID_pkcs7_signed || pkcs7.d.sign == nullptr) return false;
  const PKCS7* content = pkcs7.d.sign->contents;
  if (content == nullptr || !IsOid(content->type, kSpcIndirectDataOid) || content->d.other == nullptr ||
      content->d.other->type != V_ASN1_SEQUENCE || content->d.other->value.sequence == nullptr) {
    return false;
  }
  const ASN1_STRING* sequence = content->d.other->value.sequence;
  std::span<const uint8_t> input(ASN1_STRING_get0_data(sequence), static_cast<size_t>(ASN1_STRING_length(sequence)));
  der::Element whole, attribute, attributeType, digestInfo, algorithm, algorithmOid, digest;
  if (!der::ReadElement(input, der::kSequence, whole) || !input.empty()) return false;
  std::span<const uint8_t> fields = whole.content;
  if (!der::ReadElement(fields, der::kSequence, attribute) || !der::ReadElement(fields, der::kSequence, digestInfo)) {
    return false;
  }
  std::span<const uint8_t> attributeFields = attribute.content;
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
  data.signedBytes = whole.content;
  data.digestAlgorithm = algorithmOid.encoded;
  data.digest = digest.content;
  return true;
}

}  // namespace platform
