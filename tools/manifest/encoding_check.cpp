/*
 * Finds two faults in a manifest's text that can be located without an XML parser. CheckEncoding
 * decodes the plain bytes one UTF-8 sequence at a time and reports the lines where that fails.
 * CheckReferences scans the document text for an "&" that starts no reference, stepping over
 * comments, CDATA sections and processing instructions.
 */
#include "tools/manifest/encoding_check.h"

#include <algorithm>
#include <set>

#include "tools/manifest/manifest_text.h"

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 (overlong forms, surrogates and
// code points above U+10FFFF are not well-formed).
size_t SequenceLength(std::string_view text, size_t at) {
  // Bytes are compared as unsigned, since a plain char above 0x7F may be negative.
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  // The range of the second byte; some first bytes narrow it. E0 80 80 fails because 80 lies below
  // A0 and would be an overlong form, while ED A0 80 fails above 9F as a surrogate.
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below: a sequence cut off by the end of the text is refused without
  // reading past it.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

bool StartsWithAt(std::string_view text, size_t at, std::string_view prefix) { return text.substr(at, prefix.size()) == prefix; }

// Whether text[at] (an "&") starts a reference a DOM parser accepts: one of the five predefined
// entities or a character reference.
bool StartsReference(std::string_view text, size_t at) {
  const size_t semicolon = text.find(';', at);
  if (semicolon == std::string_view::npos || semicolon - at > 12) return false;
  const std::string_view name = text.substr(at + 1, semicolon - at - 1);
  if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
  // Three characters mean at least one digit. "&#x;" fails here and falls to the decimal test,
  // which refuses the "x".
  if (name.size() >= 3 && (name.substr(0, 2) == "#x" || name.substr(0, 2) == "#X")) {
    return name.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
  }
  return name.size() >= 2 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

}  // namespace

std::vector<size_t> InvalidUtf8Offsets(std::string_view text) {
  std::vector<size_t> offsets;
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) {
      offsets.push_back(at);
      // Moving on by a single byte finds the next good character soonest: D6 D0 before "<" gives
      // two offsets, and "<" is read normally.
      ++at;
    } else {
      at += length;
    }
  }
  return offsets;
}

void CheckEncoding(const LoadedManifest& manifest, ProblemList& problems) {
  if (IsUtf16LeText(manifest.plain)) return;
  // The mark's length is cut without a test, so text that is not UTF-16 must begin with the mark.
  const std::string_view text = std::string_view(manifest.plain).substr(kUtf8Mark.size());
  // Several bad bytes on one line make one report, and the set yields the lines in ascending
  // order.
  std::set<int> lines;
  for (const size_t offset : InvalidUtf8Offsets(text)) {
    lines.insert(1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n')));
  }
  for (const int line : lines) {
    problems.Error(line, "bytes that are not UTF-8 (another encoding, such as GB2312?): the upgrader reads the text as UTF-8 "
                         "and shows them as replacement characters; save the file as UTF-8");
  }
}

void CheckReferences(const LoadedManifest& manifest, ProblemList& problems) {
  const std::string_view text = manifest.documentText;
  // Markup whose content is not parsed for references, by how it opens and closes.
  constexpr std::pair<std::string_view, std::string_view> kRaw[] = {
      {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (size_t at = 0; at < text.size(); ++at) {
    bool skipped = false;
    for (const auto& [open, close] : kRaw) {
      if (StartsWithAt(text, at, open)) {
        const size_t end = text.find(close, at + open.size());
        // Stops on the last character of the closing mark, because the loop adds one more:
        // "<!--a-->" sets 7 and goes on at 8. Unclosed markup moves to the end and finishes the
        // scan.
        at = end == std::string_view::npos ? text.size() : end + close.size() - 1;
        skipped = true;
        break;
      }
    }
    if (!skipped && text[at] == '&' && !StartsReference(text, at)) {
      problems.Error(manifest.LineAtOffset(static_cast<ptrdiff_t>(at)),
                     "a bare \"&\": write it as \"&amp;\" (a DOM parser refuses the whole document, so no client gets any entry)");
    }
  }
}
