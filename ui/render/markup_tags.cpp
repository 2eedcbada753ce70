/*
 * Recognises the tag that starts at one position by trying the forms in turn: closing tag, escape,
 * bare opening tag, opening tag with parameters. The first match returns; when none fits, the
 * untouched default says plain text with length 0, so a caller must advance by itself.
 */
#include "ui/render/markup_tags.h"

namespace norui {
namespace {

bool IsOpening(char16_t c) { return c == u'<' || c == u'{'; }
bool IsClosing(char16_t c) { return c == u'>' || c == u'}'; }
bool IsTagLetter(char16_t c) { return c >= u'a' && c <= u'z'; }

}  // namespace

MarkupTag ReadMarkupTag(std::u16string_view text, size_t pos, bool raw) {
  MarkupTag tag;
  const size_t n = text.size();
  if (pos >= n || !IsOpening(text[pos])) return tag;
  // Past the end this gives zero, which is neither bracket nor letter, so the tests below need no
  // bounds checks.
  const auto at = [&](size_t i) { return pos + i < n ? text[pos + i] : u'\0'; };
  if (at(1) == u'/' && IsTagLetter(at(2)) && IsClosing(at(3)) && (!raw || at(2) == u'r')) {
    tag.kind = MarkupTag::kClose;
    tag.letter = at(2);
    tag.length = 4;
    return tag;
  }
  if (raw) return tag;
  // "<{>" and "<}>" are braces, "{<}" and "{>}" angle brackets.
  if (pos + 2 < n) {
    const std::u16string_view three = text.substr(pos, 3);
    const char16_t literal = three == u"<{>" ? u'{' : three == u"<}>" ? u'}' : three == u"{<}" ? u'<'
                             : three == u"{>}" ? u'>' : u'\0';
    if (literal != u'\0') {
      tag.kind = MarkupTag::kEscape;
      tag.literal = literal;
      tag.length = 3;
      return tag;
    }
  }
  if (!IsTagLetter(at(1))) return tag;
  if (IsClosing(at(2))) {
    tag.kind = MarkupTag::kOpen;
    tag.letter = at(1);
    tag.length = 3;
    return tag;
  }
  if (at(2) != u' ') return tag;
  size_t end = pos + 3;
  while (end < n && !IsClosing(text[end])) ++end;
  if (end >= n) return tag;
  tag.kind = MarkupTag::kOpen;
  tag.letter = at(1);
  // For "<c #FF>" at 0, end is 6: params is "#FF" and length 7.
  tag.params = text.substr(pos + 3, end - pos - 3);
  tag.length = end + 1 - pos;
  return tag;
}

}  // namespace norui
