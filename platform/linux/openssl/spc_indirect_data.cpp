/*
 * Finds the Authenticode content inside a parsed PKCS#7 message and hands its bytes to the
 * portable reader of the same name.
 */
#include "platform/linux/openssl/spc_indirect_data.h"

#include <openssl/objects.h>

#include <algorithm>

namespace platform {
namespace {

bool IsOid(const ASN1_OBJECT* object, std::span<const uint8_t> expected) {
  if (object == nullptr) return false;
  const size_t length = OBJ_length(object);
  const unsigned char* data = OBJ_get0_data(object);
  return length == expected.size() && data != nullptr && std::equal(expected.begin(), expected.end(), data);
}

}  // namespace

bool ReadSpcIndirectData(const PKCS7& pkcs7, SpcIndirectData& data) {
  // The type says which member of the union d is set, so it is checked before d.sign is read.
  if (OBJ_obj2nid(pkcs7.type) != NID_pkcs7_signed || pkcs7.d.sign == nullptr) return false;
  const PKCS7* content = pkcs7.d.sign->contents;
  if (content == nullptr || !IsOid(content->type, kSpcIndirectDataOid) || content->d.other == nullptr ||
      content->d.other->type != V_ASN1_SEQUENCE || content->d.other->value.sequence == nullptr) {
    return false;
  }
  // OpenSSL keeps a SEQUENCE in this field as its whole encoding, tag and length included.
  const ASN1_STRING* sequence = content->d.other->value.sequence;
  return ReadSpcIndirectData(
      std::span<const uint8_t>(ASN1_STRING_get0_data(sequence), static_cast<size_t>(ASN1_STRING_length(sequence))),
      data);
}

}  // namespace platform
