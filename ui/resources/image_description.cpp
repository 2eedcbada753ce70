/*
 * Splits an image description into its key and value pairs in one forward pass, handing out views
 * into the caller's text.
 */
#include "ui/resources/image_description.h"

namespace norui {
namespace {

bool IsBlank(char16_t c) { return c >= 1 && c <= 32; }

}  // namespace

void ReadImageDescription(std::u16string_view text,
                          const std::function<void(std::u16string_view key, std::u16string_view value)>& pair) {
  size_t i = 0;
  const size_t n = text.size();
  const auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  while (i < n) {
    skipBlanks();
    const size_t keyStart = i;
    while (i < n && text[i] != u'=' && !IsBlank(text[i]) && text[i] != 0) ++i;
    const std::u16string_view key = text.substr(keyStart, i - keyStart);
    skipBlanks();
    // A bare name such as logo.png ends here: no "=" follows, so pair is not called.
    if (i >= n || text[i++] != u'=') return;
    skipBlanks();
    if (i >= n || text[i++] != u'\'') return;
    const size_t valueStart = i;
    while (i < n && text[i] != u'\'') ++i;
    if (i >= n) return;
    const std::u16string_view value = text.substr(valueStart, i - valueStart);
    ++i;
    if (!value.empty()) pair(key, value);
    // The space is consumed here; further blanks are skipped as blanks before the next key.
    if (i >= n || text[i++] != u' ') return;
  }
}

}  // namespace norui
