/*
 * Cuts tag, length and value off the front of a byte span without copying: the views in an Element
 * point into the caller's bytes and are valid no longer than those. The overload that checks the
 * tag builds on the plain one.
 */
#include "platform/portable/der_reader.h"

namespace platform::der {

bool ReadElement(std::span<const uint8_t>& input, Element& element) {
  if (input.size() < 2) return false;
  const uint8_t tag = input[0];
  if ((tag & 0x1F) == 0x1F) return false;
  size_t header = 2;
  size_t length = input[1];
  if (length & 0x80) {
    const size_t count = length & 0x7F;
    if (count == 0 || count > 4 || input.size() < 2 + count) return false;  // indefinite or absurd
    length = 0;
    // Big-endian: the length octets 82 01 00 give 256 and a header of four bytes.
    for (size_t i = 0; i < count; ++i) length = (length << 8) | input[2 + i];
    // DER takes the shortest form: no leading zero octet, and the long form only from 128 on.
    if (input[2] == 0 || length < 0x80) return false;
    header += count;
  }
  // The size is known to reach the header's end here, so the subtraction cannot wrap.
  if (length > input.size() - header) return false;
  element.tag = tag;
  element.content = input.subspan(header, length);
  element.encoded = input.first(header + length);
  input = input.subspan(header + length);
  return true;
}

bool ReadElement(std::span<const uint8_t>& input, uint8_t tag, Element& element) {
  // Works on copies, so that a different tag leaves both input and element untouched.
  std::span<const uint8_t> rest = input;
  Element found;
  if (!ReadElement(rest, found) || found.tag != tag) return false;
  element = found;
  input = rest;
  return true;
}

}  // namespace platform::der
