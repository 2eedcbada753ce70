/*
 * Checks DesEcb in both directions against fixed vectors, then its handling of key parity bits,
 * repeated blocks and input lengths. The tests write keys and data as hex, which FromHex and Key
 * turn into bytes, and most go through Cipher, which also expects the call to succeed.
 */
#include "platform/des_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DesDirection;
using platform::DesEcb;
using platform::DesKey;

// Takes two digits per byte, so an odd last digit is dropped; std::stoul throws on a pair that
// does not start with a hex digit.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The copy has no bound of its own: the hex must not hold more bytes than a DesKey. A shorter one
// leaves zeros at the end.
DesKey Key(const std::string& hex) {
  DesKey key{};
  const std::vector<uint8_t> bytes = FromHex(hex);
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

std::vector<uint8_t> Cipher(DesDirection direction, const std::string& key, const std::vector<uint8_t>& in) {
  // Filled with 0xAA so that output left unwritten cannot pass for the all-zero block that one
  // known answer expects.
  std::vector<uint8_t> out(in.size(), 0xAA);
  EXPECT_TRUE(DesEcb(direction, Key(key), in.data(), in.size(), out.data()));
  return out;
}

// Published known-answer vectors of the DES standard and its validation tests.
TEST(DesCipher, KnownAnswers) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
      {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Cipher(DesDirection::kEncipher, c.key, FromHex(c.plain)), FromHex(c.cipher));
    EXPECT_EQ(Cipher(DesDirection::kDecipher, c.key, FromHex(c.cipher)), FromHex(c.plain));
  }
}

TEST(DesCipher, ParityBitsOfTheKeyAreIgnored) {
  // Every byte's lowest bit differs from the key above.
  EXPECT_EQ(Cipher(DesDirection::kEncipher, "123456789ABCDEF0", FromHex("0123456789ABCDEF")), FromHex("85E813540F0AB405"));
}

TEST(DesCipher, EveryBlockStandsAlone) {
  // The first and third blocks are equal, so chaining between blocks would show as differing
  // ciphertext.
  const std::vector<uint8_t> three = FromHex("0123456789ABCDEF95F8A5E5DD31D9000123456789ABCDEF");
  const std::vector<uint8_t> middle = Cipher(DesDirection::kEncipher, "133457799BBCDFF1", FromHex("95F8A5E5DD31D900"));
  std::vector<uint8_t> expected = FromHex("85E813540F0AB405");
  expected.insert(expected.end(), middle.begin(), middle.end());
  expected.insert(expected.end(), expected.begin(), expected.begin() + 8);
  EXPECT_EQ(Cipher(DesDirection::kEncipher, "133457799BBCDFF1", three), expected);
}

TEST(DesCipher, RefusesAnIncompleteBlock) {
  // Twelve bytes are one and a half 8-byte blocks, which is refused; a length of zero succeeds.
  const std::vector<uint8_t> in(12, 1);
  std::vector<uint8_t> out(12);
  EXPECT_FALSE(DesEcb(DesDirection::kDecipher, Key("133457799BBCDFF1"), in.data(), in.size(), out.data()));
  EXPECT_TRUE(DesEcb(DesDirection::kDecipher, Key("133457799BBCDFF1"), in.data(), 0, out.data()));
}

}  // namespace
