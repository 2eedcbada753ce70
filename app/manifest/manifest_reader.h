#pragma once
// Holds the parsed manifest document: deciphers the received bytes, decodes them by their
// byte-order mark and parses them into a DOM-like tree (comments, processing instructions and
// CDATA kept as nodes).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/xml_document.h"

class ManifestReader {
 public:
  ManifestReader() = default;
  ~ManifestReader();
  ManifestReader(const ManifestReader&) = delete;
  ManifestReader& operator=(const ManifestReader&) = delete;

  // Copies the key text into the reader's 64-byte key buffer (at most 63 bytes are kept); its first
  // 8 bytes are the DES key.
  void SetKey(std::string_view key);
  // When set, Load deciphers the bytes first.
  void SetDeciphering(bool decipher) { deciphering_ = decipher; }
  void SetRootName(std::u16string name) { rootName_ = std::move(name); }

  // Replaces the document with the one the bytes hold. The text is chosen by the first bytes of the
  // (deciphered) data: EF BB BF starts UTF-8, FF FE starts UTF-16LE, each read up to its first zero;
  // otherwise the bytes as received are read as UTF-16LE. False, with an empty document, when the
  // text is not a well-formed document.
  bool Load(const void* bytes, size_t length);
  // The text Load parses for the bytes, as UTF-8: offsets of the parsed nodes and of a parse error
  // point into it.
  std::string DocumentText(const void* bytes, size_t length) const;
  // The parser's verdict on the last Load; it succeeds for a well-formed text that is still refused
  // for holding more than one document element or text beside it.
  const platform::XmlParseVerdict& ParseResult() const { return document_.Verdict(); }

  // Selects the element named by the root name directly under the document (names compared
  // exactly). When there is none, the document is emptied and holds just a new empty element of
  // that name, which becomes the root; the result is then false.
  bool SelectRoot();

  platform::XmlNode Root() const { return root_; }
  const platform::XmlDocument& Document() const { return document_; }

 private:
  platform::XmlDocument document_;
  std::u16string rootName_;
  platform::XmlNode root_;
  bool deciphering_ = false;
  std::array<char, 64> key_{};
};
