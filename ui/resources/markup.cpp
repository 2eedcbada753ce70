/*
 * Parses markup text into a flat list of element records over one private, zero-terminated buffer.
 * The load methods convert their input to UTF-16 and hand it to LoadText, which copies it, adds
 * the placeholder element 0 and starts Parse. Parse handles one level of siblings and calls itself
 * for children; all parsing methods move the same position forward and overwrite delimiters with
 * terminators as they go. Decoded text is written back over its source, which works because it
 * never grows. A failure records message and place, then the document is released.
 */
#include "ui/resources/markup.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/code_page.h"
#include "platform/strings.h"

namespace norui {
namespace {

bool IsWhitespace(char16_t c) { return c >= 1 && c <= 32; }

// Letters and digits in the Unicode sense, as the C runtime's iswalnum answers them, plus "_" and ":".
bool IsNameChar(char16_t c) {
  if (c < 0x80) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           c == u':';
  }
  return platform::IsAlphanumericUnit(c);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length of the character at p in code units: a surrogate pair is one character.
size_t CharLength(const char16_t* p) { return IsHighSurrogate(p[0]) && IsLowSurrogate(p[1]) ? 2 : 1; }

void SkipWhitespace(char16_t*& p) {
  while (IsWhitespace(*p)) ++p;
}

void SkipName(char16_t*& p) {
  while (IsNameChar(*p)) ++p;
}

// Reading stops at the first difference, and the buffer's terminator differs from every prefix
// character, so a prefix longer than the remaining text does not read beyond the end.
bool StartsWith(const char16_t* p, std::u16string_view prefix) {
  for (char16_t c : prefix) {
    if (*p++ != c) return false;
  }
  return true;
}

// outSize must be at least 1, since the terminator is written in any case.
void CopyTruncated(char16_t* out, size_t outSize, const char16_t* text) {
  size_t i = 0;
  for (; i + 1 < outSize && text[i] != 0; ++i) out[i] = text[i];
  out[i] = 0;
}

}  // namespace

CUIMarkup::CUIMarkup() = default;

CUIMarkup::CUIMarkup(std::u16string_view text) { Load(text); }

CUIMarkup::~CUIMarkup() = default;

// The error texts are left alone, so LoadText can release a failed document while the caller can
// still ask what went wrong.
void CUIMarkup::Release() {
  text_.reset();
  textSize_ = 0;
  elements_ = {};
  elementCapacity_ = 0;
}

bool CUIMarkup::Load(std::u16string_view text) {
  Release();
  errorMessage_[0] = errorLocation_[0] = 0;
  return LoadText(std::u16string(text));
}

bool CUIMarkup::LoadFromMem(const uint8_t* bytes, size_t size, int encoding) {
  Release();
  errorMessage_[0] = errorLocation_[0] = 0;
  // Null bytes count as empty input. For UTF-8 and ANSI that loads as a document without elements,
  // whose root is an invalid node.
  if (bytes == nullptr) size = 0;
  std::u16string text;
  if (encoding == kMarkupUtf8) {
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
      bytes += 3;
      size -= 3;
    }
    text = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), size));
  } else if (encoding == kMarkupAnsi) {
    text = platform::AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), size));
  } else {
    if (size < 2) return false;
    const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool big = bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (!little && !big) return false;
    // The byte-order mark takes one unit and an odd last byte is dropped: 7 bytes give 7 / 2 - 1 =
    // 2 units.
    const size_t units = size / 2 - 1;
    text.resize(units);
    for (size_t i = 0; i < units; ++i) {
      const uint8_t a = bytes[2 + 2 * i];
      const uint8_t b = bytes[3 + 2 * i];
      text[i] = little ? static_cast<char16_t>(a | (b << 8)) : static_cast<char16_t>(b | (a << 8));
    }
  }
  return LoadText(std::move(text));
}

// Takes text that is already UTF-16. The caller must have released the old document, because the
// placeholder has to land at index 0.
bool CUIMarkup::LoadText(std::u16string text) {
  // Offsets into the text are 32-bit.
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return false;
  textSize_ = text.size() + 1;
  text_ = std::make_unique<char16_t[]>(textSize_);
  std::copy(text.begin(), text.end(), text_.get());
  text_[textSize_ - 1] = 0;
  AppendElement();  // element 0: the placeholder parent of the top level
  char16_t* pos = text_.get();
  if (!Parse(pos, 0, 1)) {
    Release();
    return false;
  }
  return true;
}

CUIMarkupNode CUIMarkup::GetRoot() {
  // With only the placeholder present the size is 1, so there is no root to hand out.
  if (elements_.size() < 2) return {};
  return CUIMarkupNode(this, 1);
}

// Room grows from 0 to 500, then to 500 + 250 + 500 = 1250. Growing can move the records, so
// callers keep the returned index and not a reference.
uint32_t CUIMarkup::AppendElement() {
  if (elements_.size() == elementCapacity_) {
    elementCapacity_ += elementCapacity_ / 2 + 500;
    elements_.reserve(elementCapacity_);
  }
  elements_.push_back({});
  return static_cast<uint32_t>(elements_.size() - 1);
}

// The result is always false, which lets the parsing methods report and leave in one statement.
// The location is copied at once, because the buffer is about to be released.
bool CUIMarkup::Fail(std::u16string_view message, const char16_t* where) {
  const size_t n = std::min(message.size(), kErrorMessageSize - 1);
  std::copy_n(message.begin(), n, errorMessage_);
  errorMessage_[n] = 0;
  CopyTruncated(errorLocation_, kErrorLocationSize, where);
  return false;
}

// Each pass of the loop reads one element with its content. Index 0 in previous means that no
// sibling came before, which is unambiguous because 0 is the placeholder.
bool CUIMarkup::Parse(char16_t*& pos, uint32_t parent, uint32_t depth) {
  uint32_t previous = 0;
  for (;;) {
    SkipWhitespace(pos);
    if (*pos == 0 && parent <= 1) return true;
    if (*pos != u'<') return Fail(u"Expected start tag", pos);
    // The position stays on the "<", so that the caller, which knows the element's name, can check
    // the closing tag.
    if (pos[1] == u'/') return true;  // the end of the parent's content
    *pos++ = 0;                       // ends the text before it
    SkipWhitespace(pos);

    // Comments, declarations and processing instructions leave no trace.
    if (*pos == u'!' || *pos == u'?') {
      const std::u16string_view close = *pos == u'!' ? u"->" : u"?>";
      while (*pos != 0 && !StartsWith(pos, close)) pos += CharLength(pos);
      if (*pos != 0) pos += 2;
      // previous is unchanged, so the elements before and after a comment are still linked as
      // siblings.
      continue;
    }

    // Checked before the record is added and before any recursion: depth 256 passes, depth 257
    // fails.
    if (depth > kMaxMarkupDepth) {
      return Fail(u"Elements nested deeper than " + platform::Utf8ToUtf16(std::to_string(kMaxMarkupDepth)) + u" levels",
                  pos);
    }
    const uint32_t index = AppendElement();
    elements_[index] = {Offset(pos), 0, 0, parent, 0};
    if (previous != 0) {
      // The first element of a level hangs on its parent, each later one on its predecessor. For
      // the top level the parent is 0 and no child link is set.
      elements_[previous].next = index;
    } else if (parent != 0) {
      elements_[parent].child = index;
    }
    previous = index;

    char16_t* const name = pos;
    SkipName(pos);
    // The name is terminated only once the tag has been read, because this unit may be the ">" or
    // "/" that the checks below still have to see.
    char16_t* const nameEnd = pos;
    if (*pos == 0) return Fail(u"Error parsing element name", pos);
    if (!ParseAttributes(pos)) return false;
    SkipWhitespace(pos);

    if (pos[0] == u'/' && pos[1] == u'>') {
      // The content offset points at the "/", which turns into a terminator, so the value of a
      // self-closed element is an empty string.
      elements_[index].data = Offset(pos);
      *pos = 0;
      pos += 2;
    } else if (*pos == u'>') {
      ++pos;
      elements_[index].data = Offset(pos);
      char16_t* dest = pos;
      // Reads the text up to the first child or closing tag. dest ends just behind the decoded
      // text, where the terminator goes further down.
      ParseValue(pos, dest, u'<');
      if (*pos == 0 && parent <= 1) {
        // An unclosed element at the top level or directly inside the root ends the document.
        *nameEnd = 0;
        return true;
      }
      if (*pos != u'<') return Fail(u"Expected end-tag start", pos);
      if (pos[1] != u'/' && !Parse(pos, index, depth + 1)) return false;
      // This fails only when the child level met the end of the text, which is accepted directly
      // inside element 1; the missing closing tag is then let pass.
      if (pos[0] == u'<' && pos[1] == u'/') {
        *dest = 0;
        *pos = 0;
        pos += 2;
        SkipWhitespace(pos);
        const std::u16string_view elementName(name, static_cast<size_t>(nameEnd - name));
        // Names must match exactly, case included. A longer closing name passes this prefix test
        // but fails the ">" check that follows: "ab" does not close "a".
        if (!StartsWith(pos, elementName)) return Fail(u"Unmatched closing tag", pos);
        pos += elementName.size();
        SkipWhitespace(pos);
        if (*pos != u'>') return Fail(u"Unmatched closing tag", pos);
        ++pos;
      }
    } else {
      return Fail(u"Expected start-tag closing", pos);
    }
    *nameEnd = 0;
  }
}

// Called with pos just behind the element's name. On success pos is on the ">" or "/" of the tag,
// or on the end of the text.
bool CUIMarkup::ParseAttributes(char16_t*& pos) {
  if (pos[0] == u'>' || (pos[0] == u'/' && pos[1] == u'>')) return true;
  *pos++ = 0;  // ends the element's name
  SkipWhitespace(pos);
  while (*pos != 0 && *pos != u'>' && *pos != u'/') {
    SkipName(pos);
    char16_t* const nameEnd = pos;
    SkipWhitespace(pos);
    // In a="x" the name ends at the "=" itself. The space is therefore written before the
    // terminator; in the other order it would wipe the terminator out.
    if (*pos != u'=') return Fail(u"Error while parsing attributes", pos);
    *pos++ = u' ';
    *nameEnd = 0;
    SkipWhitespace(pos);
    if (*pos != u'"') return Fail(u"Expected attribute value", pos);
    ++pos;
    char16_t* dest = pos;
    ParseValue(pos, dest, u'"');
    if (*pos == 0) return Fail(u"Error while parsing attribute string", pos);
    // The value is terminated; a closing quote that the value no longer reaches becomes a space,
    // so that the attribute walk of a node steps over it.
    if (dest != pos) *pos = u' ';
    else *pos = 0;
    ++pos;
    SkipWhitespace(pos);
  }
  return true;
}

// pos reads and dest writes. For a&amp;b the 7 units become "a&b", a terminator and 3 spaces, and
// pos is left on the closing delimiter.
void CUIMarkup::ParseValue(char16_t*& pos, char16_t*& dest, char16_t end) {
  while (*pos != 0 && *pos != end) {
    if (*pos == u'&' && !keepEntities_) {
      ParseEntity(pos, dest);
      continue;
    }
    // Both halves of a surrogate pair are moved in one go.
    for (size_t n = CharLength(pos); n > 0; --n) *dest++ = *pos++;
  }
  // Units freed by decoded entities become spaces, so offsets behind the value stay valid.
  if (dest != pos) {
    *dest = 0;
    std::fill(dest + 1, pos, u' ');
  }
}

// Entity names are matched with case. The result is not scanned again, so &amp;lt; comes out as
// the four characters "&lt;".
void CUIMarkup::ParseEntity(char16_t*& pos, char16_t*& dest) {
  static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
      {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''},
  };
  for (const auto& [entity, ch] : kEntities) {
    if (StartsWith(pos, entity)) {
      *dest++ = ch;
      pos += entity.size();
      return;
    }
  }
  *dest++ = *pos++;  // an "&" of anything else stands for itself
}

}  // namespace norui
