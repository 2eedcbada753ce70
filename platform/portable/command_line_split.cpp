/*
 * Splits a command line into arguments by backslash and quote rules, and separately finds the text
 * after the program name. The two functions share no state: the first gives its first word no
 * special treatment, while the second ends a quoted program name at the next quote, whatever
 * stands before it.
 */
#include "platform/command_line_split.h"

#include <algorithm>

namespace platform {

std::vector<std::u16string> SplitCommandLine(std::u16string_view text) {
  std::vector<std::u16string> args;
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i >= n) break;
    std::u16string arg;
    bool quoted = false;
    while (i < n && (quoted || (text[i] != u' ' && text[i] != u'\t'))) {
      if (text[i] == u'\\') {
        size_t slashes = 0;
        while (i < n && text[i] == u'\\') ++slashes, ++i;
        // Three backslashes and a quote add one backslash and a literal quote. With two, one
        // backslash is added and the quote is left for the next turn, where it switches quoting.
        if (i < n && text[i] == u'"') {
          arg.append(slashes / 2, u'\\');
          if (slashes % 2 == 1) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(slashes, u'\\');
        }
      } else if (text[i] == u'"') {
        // Within quotes a doubled quote stands for one, and quoting goes on: "a""b" gives a"b.
        if (quoted && i + 1 < n && text[i + 1] == u'"') {
          arg += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += text[i++];
      }
    }
    // Pushed even when empty, so that "" counts as an argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::u16string_view ArgumentsAfterProgram(std::u16string_view commandLine) {
  size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == u'"') {
    i = commandLine.find(u'"', 1);
    i = i == std::u16string_view::npos ? commandLine.size() : i + 1;
  } else {
    i = std::min(commandLine.find_first_of(u" \t"), commandLine.size());
  }
  while (i < commandLine.size() && (commandLine[i] == u' ' || commandLine[i] == u'\t')) ++i;
  return commandLine.substr(i);
}

}  // namespace platform
