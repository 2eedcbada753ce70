#pragma once
// The tags of markup text: an opening bracket (less-than or left brace), a lower-case letter, then a
// closing bracket (greater-than or right brace) or one space, parameters and the closing bracket;
// closing tags put a slash before the letter. Four three-character escapes stand for a literal
// bracket. Any bracket that starts none of these is plain text.
#include <cstddef>
#include <string_view>

namespace norui {

struct MarkupTag {
  enum Kind {
    kText,    // no tag here
    kOpen,    // letter and parameters
    kClose,   // letter
    kEscape,  // literal
  };
  Kind kind = kText;
  char16_t letter = 0;
  std::u16string_view params;
  char16_t literal = 0;
  size_t length = 0;  // characters the tag takes
};

// The tag starting at pos. In raw mode only the raw closing tag is one.
MarkupTag ReadMarkupTag(std::u16string_view text, size_t pos, bool raw);

}  // namespace norui
