/*
 * Adds and recognises the byte-order mark that tells a manifest's encoding, and cuts deciphered
 * bytes at their first zero character.
 */
#include "tools/manifest/manifest_text.h"

namespace {

bool StartsWith(std::string_view data, std::string_view prefix) { return data.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string WithByteOrderMark(const std::string& plain) {
  if (StartsWith(plain, kUtf8Mark) || StartsWith(plain, kUtf16LeMark)) return plain;
  // In UTF-16LE the character "<" is the bytes 3C 00, hence the test for a zero second byte.
  const bool utf16le = plain.size() >= 2 && plain[0] != '\0' && plain[1] == '\0';
  return std::string(utf16le ? kUtf16LeMark : kUtf8Mark) + plain;
}

std::optional<std::string> PlainText(const std::string& deciphered) {
  if (StartsWith(deciphered, kUtf8Mark)) return deciphered.substr(0, deciphered.find('\0'));
  if (!StartsWith(deciphered, kUtf16LeMark)) return std::nullopt;
  // Steps by whole characters, since a single zero byte is half of an ASCII character here.
  size_t end = kUtf16LeMark.size();
  while (end + 1 < deciphered.size() && (deciphered[end] != '\0' || deciphered[end + 1] != '\0')) end += 2;
  return deciphered.substr(0, end);
}

bool IsUtf16LeText(std::string_view marked) { return StartsWith(marked, kUtf16LeMark); }
