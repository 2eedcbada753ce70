/*
 * Joins two paths, adding a separator where the first does not end in one. Leading separators of
 * the second are dropped, unless the first is empty.
 */
#include "platform/path_append.h"

#include "platform/paths.h"

namespace platform {

std::u16string PathAppend(std::u16string_view base, std::u16string_view more) {
  if (base.empty()) return std::u16string(more);
  while (!more.empty() && more.front() == kPathSeparator) more.remove_prefix(1);
  std::u16string joined(base);
  if (more.empty()) return joined;
  if (joined.back() != kPathSeparator) joined += kPathSeparator;
  joined += more;
  return joined;
}

}  // namespace platform
