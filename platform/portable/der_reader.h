#pragma once
// A reader of the few DER structures that OpenSSL does not decode for us. Definite lengths in their
// shortest form and single-byte tags only, which is all that DER allows for the structures read
// with it.
#include <cstdint>
#include <span>

namespace platform::der {

inline constexpr uint8_t kSequence = 0x30;
inline constexpr uint8_t kObjectIdentifier = 0x06;
inline constexpr uint8_t kOctetString = 0x04;

struct Element {
  uint8_t tag = 0;
  std::span<const uint8_t> content;  // the value octets
  std::span<const uint8_t> encoded;  // tag, length and value
};

// Takes one element off the front of input; false (input unchanged) when it is not well formed.
bool ReadElement(std::span<const uint8_t>& input, Element& element);
// Takes one element of the given tag off the front of input.
bool ReadElement(std::span<const uint8_t>& input, uint8_t tag, Element& element);

}  // namespace platform::der
