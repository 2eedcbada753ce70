/*
 * Reads declared lengths, escapes request targets and resolves references against a base address.
 * For the last, Split cuts both texts into parts, ResolveReference picks each part from the one or
 * the other, Merge and RemoveDotSegments build the path, and the parts are joined again. The parts
 * are views into the caller's texts, so they must not outlive these; the path alone is built as a
 * new string.
 */
#include "platform/portable/http_address.h"

#include <algorithm>

#include "platform/strings.h"

namespace platform {
namespace {

// The five parts of an address or reference (RFC 3986, section 3); each may be absent, which
// differs from empty.
struct Parts {
  std::u16string_view scheme, authority, path, query, fragment;
  bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
};

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsSchemeUnit(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

Parts Split(std::u16string_view text) {
  Parts parts;
  if (!text.empty() && IsAsciiLetter(text.front())) {
    size_t end = 1;
    while (end < text.size() && IsSchemeUnit(text[end])) ++end;
    // Without a colon right after the scheme's characters nothing is taken: in "a/b:c" the slash
    // ends the scan, and the whole text stays a path.
    if (end < text.size() && text[end] == u':') {
      parts.scheme = text.substr(0, end);
      parts.hasScheme = true;
      text.remove_prefix(end + 1);
    }
  }
  if (text.substr(0, 2) == u"//") {
    const size_t end = std::min(text.find_first_of(u"/?#", 2), text.size());
    parts.authority = text.substr(2, end - 2);
    parts.hasAuthority = true;
    text.remove_prefix(end);
  }
  // The fragment goes first, because a "?" after "#" belongs to it: "p#a?b" has no query.
  if (const size_t hash = text.find(u'#'); hash != std::u16string_view::npos) {
    parts.fragment = text.substr(hash + 1);
    parts.hasFragment = true;
    text = text.substr(0, hash);
  }
  if (const size_t question = text.find(u'?'); question != std::u16string_view::npos) {
    parts.query = text.substr(question + 1);
    parts.hasQuery = true;
    text = text.substr(0, question);
  }
  parts.path = text;
  return parts;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Drops the last segment of output together with the "/" before it.
void DropLastSegment(std::u16string& output) {
  const size_t slash = output.rfind(u'/');
  // Without a slash the whole output goes.
  output.erase(slash == std::u16string::npos ? 0 : slash);
}

// RFC 3986, section 5.2.4.
std::u16string RemoveDotSegments(std::u16string_view path) {
  std::u16string input(path);
  std::u16string output;
  while (!input.empty()) {
    if (StartsWith(input, u"../")) {
      input.erase(0, 3);
    } else if (StartsWith(input, u"./")) {
      input.erase(0, 2);
    } else if (StartsWith(input, u"/./")) {
      // Two of the three characters go, so that the second slash begins the next segment; "/../"
      // below keeps its last slash in the same way.
      input.erase(0, 2);
    } else if (input == u"/.") {
      input = u"/";
    } else if (StartsWith(input, u"/../")) {
      input.erase(0, 3);
      DropLastSegment(output);
    } else if (input == u"/..") {
      input = u"/";
      DropLastSegment(output);
    } else if (input == u"." || input == u"..") {
      input.clear();
    } else {
      // Searching from 1 lets a leading slash move along with its segment. For "/a/b/../c", "/a"
      // and "/b" are moved, "/../" takes "/b" away again, and "/c" follows, giving "/a/c".
      const size_t end = std::min(input.find(u'/', 1), input.size());
      output.append(input, 0, end);
      input.erase(0, end);
    }
  }
  return output;
}

// RFC 3986, section 5.2.3.
std::u16string Merge(const Parts& base, std::u16string_view path) {
  if (base.hasAuthority && base.path.empty()) return u"/" + std::u16string(path);
  const size_t slash = base.path.rfind(u'/');
  if (slash == std::u16string_view::npos) return std::u16string(path);
  // The base's last segment gives way to the new path: "/a/b" and "c" make "/a/c".
  return std::u16string(base.path.substr(0, slash + 1)) + std::u16string(path);
}

}  // namespace

std::optional<uint64_t> ParseDeclaredLength(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t c : text) {
    const uint64_t digit = c - u'0';
    // For a character below "0" the digit has wrapped, but the test of the character comes first.
    // The last test refuses a value before it overflows: 1844674407370955161 may be followed by 5,
    // the largest 64-bit number, but not by 6.
    if (c < u'0' || c > u'9' || value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string RequestTarget(std::u16string_view objectName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string target;
  const std::string bytes = Utf16ToUtf8(objectName);
  if (bytes.empty() || bytes.front() != '/') target.push_back('/');
  for (const char c : bytes) {
    // Taken as unsigned, since a plain char may be negative for bytes from 0x80 on and would then
    // spoil the comparisons and the index into kHex. An é goes out as %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    const bool raw = byte > 0x20 && byte < 0x7F && std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
    if (raw) {
      target.push_back(c);
    } else {
      target.push_back('%');
      target.push_back(kHex[byte >> 4]);
      target.push_back(kHex[byte & 15]);
    }
  }
  return target;
}

// RFC 3986, section 5.2.2, strict: a reference's own scheme always wins.
std::u16string ResolveReference(std::u16string_view baseText, std::u16string_view referenceText) {
  const Parts base = Split(baseText);
  const Parts reference = Split(referenceText);
  Parts target;
  std::u16string path;
  if (reference.hasScheme) {
    target = reference;
    path = RemoveDotSegments(reference.path);
  } else {
    if (reference.hasAuthority) {
      target = reference;
      path = RemoveDotSegments(reference.path);
    } else {
      // An empty path keeps the base's path as it stands, and its query too unless the reference
      // brings one, even an empty one.
      if (reference.path.empty()) {
        path = std::u16string(base.path);
        target.query = reference.hasQuery ? reference.query : base.query;
        target.hasQuery = reference.hasQuery || base.hasQuery;
      } else {
        // With the base path "/a/b", the reference "../c?x" merges to "/a/../c" and ends as
        // "/c?x". The path is not empty here, so front() is valid.
        path = RemoveDotSegments(reference.path.front() == u'/' ? std::u16string(reference.path)
                                                                : Merge(base, reference.path));
        target.query = reference.query;
        target.hasQuery = reference.hasQuery;
      }
      target.authority = base.authority;
      target.hasAuthority = base.hasAuthority;
    }
    target.scheme = base.scheme;
    target.hasScheme = base.hasScheme;
  }
  std::u16string resolved;
  if (target.hasScheme) resolved.append(target.scheme).append(u":");
  if (target.hasAuthority) resolved.append(u"//").append(target.authority);
  resolved.append(path);
  if (target.hasQuery) resolved.append(u"?").append(target.query);
  // The fragment comes from the reference alone; one in the base is dropped.
  if (reference.hasFragment) resolved.append(u"#").append(reference.fragment);
  return resolved;
}

}  // namespace platform
